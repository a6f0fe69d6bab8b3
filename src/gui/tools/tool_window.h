// The frame shared by the two list-tool windows: a fixed-size modal dialog
// with only a close box, in the program's font, centred on the screen each
// time it is shown, whose one button asks for an input and an output file.
//
// A tool window is created once at start and kept for the whole run, so what
// the user set stays between showings. The Dialogs passed in must outlive it.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <functional>
#include <optional>
#include <string>

#include "gui/dialogs.h"

class QToolButton;

namespace quorvana::gui {

class ToolWindow : public QDialog {
  Q_OBJECT

 public:
  // Shows the window modally; the result is not used by the program.
  int ShowModal() { return exec(); }

  // The settings of the two file dialogs.
  const FileDialogRequest& open_dialog() const { return open_dialog_; }
  const FileDialogRequest& save_dialog() const { return save_dialog_; }

 protected:
  // `object_name` names the window; `legacy_filter` is the file dialogs'
  // filter in the "caption|pattern" form.
  ToolWindow(Dialogs& dialogs, QWidget* parent, const char* object_name, const QString& title,
             QSize size, const QString& legacy_filter);

  // The flat run button with its glyph; runs `Run` when clicked.
  QToolButton* AddRunButton(const QString& text, QStyle::StandardPixmap glyph);

  // The two files of a run, as the file system's bytes; empty when the user
  // cancelled either dialog.
  struct Files {
    std::string input;
    std::string output;
  };
  std::optional<Files> AskForFiles();

  // Runs `work` under the wait cursor; an error is shown by the default error
  // dialog. True when it ran to its end.
  bool RunGuarded(const std::function<void()>& work);

  // Tells the user, once for the run, that the input was a UTF-8 list and
  // was read as GBK; the output is GBK as always.
  void TellUtf8Input();

  void showEvent(QShowEvent* event) override;

  FileDialogRequest open_dialog_;
  FileDialogRequest save_dialog_;

 private:
  virtual void Run() = 0;

  Dialogs& dialogs_;
};

// "caption|pattern|caption|pattern" as Qt filters, one per pair: the caption
// itself when it already ends in "(pattern)", else "caption (pattern)";
// "*.a;*.b" becomes "*.a *.b".
QStringList FromLegacyFilter(const QString& filter);

}  // namespace quorvana::gui
