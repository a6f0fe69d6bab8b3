// The program's standard dialogs, behind an interface so tests can answer
// them without a human.
//
// QtDialogs shows real message boxes and file dialogs; tests use a scripted
// fake. Texts are QString (UTF-16) here: the GUI edge converts GBK.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace quorvana::gui {

// A file dialog's settings; empty fields are left at Qt's defaults.
struct FileDialogRequest {
  QString title;
  QString folder;             // initial folder
  QString file_name;          // proposed name
  QString default_extension;  // without the dot, e.g. "txt"
  QStringList filters;        // Qt form: "Text files (*.txt)"
  bool confirm_overwrite = true;
};

struct FileDialogAnswer {
  QString path;          // empty: cancelled
  int filter_index = 0;  // which filter was selected
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Confirmation dialog: caption "确认", question icon, "是[&Y]" / "否[&N]",
  // Yes default, Escape = No. True for Yes.
  virtual bool Confirm(QWidget* parent, const QString& question) = 0;
  // Plain message box: the application title as caption, button "确定".
  virtual void Message(QWidget* parent, const QString& text) = 0;
  // Default error dialog: application title, error icon, OK; `text` already
  // carries the full stop by the error-dialog rule.
  virtual void Error(QWidget* parent, const QString& text) = 0;
  virtual FileDialogAnswer SaveFile(QWidget* parent, const FileDialogRequest& request) = 0;
  virtual FileDialogAnswer OpenFile(QWidget* parent, const FileDialogRequest& request) = 0;
};

}  // namespace quorvana::gui
