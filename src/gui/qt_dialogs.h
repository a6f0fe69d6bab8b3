// The standard dialogs as real Qt message boxes and file dialogs.
//
// Every dialog is modal and keeps the event loop running, so a crawl goes on
// behind it. Texts arrive as QString; the caller converts GBK at its edge.
#pragma once

#include "gui/dialogs.h"

namespace quorvana::gui {

class QtDialogs final : public Dialogs {
 public:
  bool Confirm(QWidget* parent, const QString& question) override;
  void Message(QWidget* parent, const QString& text) override;
  void Error(QWidget* parent, const QString& text) override;
  FileDialogAnswer SaveFile(QWidget* parent, const FileDialogRequest& request) override;
  FileDialogAnswer OpenFile(QWidget* parent, const FileDialogRequest& request) override;
};

}  // namespace quorvana::gui
