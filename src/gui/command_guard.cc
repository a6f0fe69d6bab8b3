#include "gui/command_guard.h"

#include <exception>
#include <new>
#include <string>

#include "browser/gbk_qt.h"
#include "gui/dialogs.h"
#include "io/error.h"

namespace quorvana::gui {

using browser::FromGbk;

namespace {

void ShowError(Dialogs& dialogs, QWidget* parent, const std::string& gbk_message) {
  dialogs.Error(parent, FromGbk(ErrorDialogText(gbk_message)));
}

}  // namespace

bool Guard(Dialogs& dialogs, QWidget* parent, const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const quorvana::Error& e) {
    ShowError(dialogs, parent, e.what());
  } catch (const std::bad_alloc&) {
    ShowError(dialogs, parent, "Out of memory");
  } catch (const std::exception& e) {
    // Library messages are ASCII, which GBK holds unchanged.
    ShowError(dialogs, parent, e.what());
  } catch (...) {
    ShowError(dialogs, parent, "Unknown error");
  }
  return false;
}

}  // namespace quorvana::gui
