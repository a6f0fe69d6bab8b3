// The one gate through which every command, timer tick and start-up step runs.
//
// Qt must never see an exception cross its event loop (it would abort the
// program and lose the user's rows). Guard runs a handler, catches what it
// throws and shows the default error dialog: the message with a full stop by
// the error-dialog rule, the application title as caption. The program goes on.
#pragma once

#include <functional>

class QWidget;

namespace quorvana::gui {

class Dialogs;

// True when `handler` ran to its end without an error.
bool Guard(Dialogs& dialogs, QWidget* parent, const std::function<void()>& handler);

}  // namespace quorvana::gui
