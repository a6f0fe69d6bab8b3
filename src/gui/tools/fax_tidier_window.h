// The fax tidier's window: one button that runs the tidier, the
// reject list of area codes and a status bar with the kept count.
//
// It owns the FaxTidier and so its SourceLines and KeptNumbers. The reject
// list and the status text stay between showings and are not saved.
#pragma once

#include "gui/tools/tool_window.h"
#include "tools/fax_tidier.h"

class QLabel;
class QPlainTextEdit;

namespace quorvana::gui {

class FaxTidierWindow final : public ToolWindow {
  Q_OBJECT

 public:
  explicit FaxTidierWindow(Dialogs& dialogs, QWidget* parent = nullptr);

  const tools::FaxTidier& tidier() const { return tidier_; }
  // The text of the status bar's panel.
  QString StatusText() const;

  // The run button: asks for the two files and tidies; errors are shown.
  void TidyFaxes();

 private:
  void Run() override { TidyFaxes(); }

  tools::FaxTidier tidier_;
  QPlainTextEdit* reject_list_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace quorvana::gui
