/*
 * Implements the shared frame of the tool dialogs. The constructor fixes the window's look and
 * prepares the settings of both file dialogs from a legacy filter. Subclasses then call
 * AddRunButton, whose click reaches their Run override. A run goes through AskForFiles, then
 * RunGuarded around the work, then TellUtf8Input when the work reports a UTF-8 input. showEvent
 * recentres the window on its screen every time it is shown.
 */
#include "gui/tools/tool_window.h"

#include <QApplication>
#include <QScreen>
#include <QToolButton>

#include "browser/path_text.h"
#include "gui/command_guard.h"
#include "gui/main_window.h"

namespace quorvana::gui {

namespace {

using browser::QStringToPath;

}  // namespace

ToolWindow::ToolWindow(Dialogs& dialogs, QWidget* parent, const char* object_name,
                       const QString& title, QSize size, const QString& legacy_filter)
    : QDialog(parent), dialogs_(dialogs) {
  setObjectName(QLatin1String(object_name));
  setWindowTitle(title);
  // CustomizeWindowHint with only the title and close hints leaves out the minimise and maximise
  // buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFont(MainWindow::UiFont());
  setFixedSize(size);
  setModal(true);
  for (FileDialogRequest* request : {&open_dialog_, &save_dialog_}) {
    request->default_extension = QStringLiteral("txt");
    // Both dialogs get the same filter list. For example, "Text Files(*.txt)|*.txt" becomes the
    // single filter "Text Files(*.txt)", because the caption already ends in the bracketed
    // pattern.
    request->filters = FromLegacyFilter(legacy_filter);
  }
  // An existing output is replaced without asking.
  save_dialog_.confirm_overwrite = false;
}

QToolButton* ToolWindow::AddRunButton(const QString& text, QStyle::StandardPixmap glyph) {
  auto* button = new QToolButton(this);
  button->setObjectName(QStringLiteral("runButton"));
  button->setText(text);
  button->setIcon(style()->standardIcon(glyph));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  // Run is virtual, so this connection reaches the subclass's override.
  connect(button, &QToolButton::clicked, this, &ToolWindow::Run);
  return button;
}

std::optional<ToolWindow::Files> ToolWindow::AskForFiles() {
  const FileDialogAnswer input = dialogs_.OpenFile(this, open_dialog_);
  // An empty path means the dialog was cancelled. Cancelling the open dialog means the save dialog
  // is never shown.
  if (input.path.isEmpty()) return std::nullopt;
  const FileDialogAnswer output = dialogs_.SaveFile(this, save_dialog_);
  if (output.path.isEmpty()) return std::nullopt;
  return Files{QStringToPath(input.path), QStringToPath(output.path)};
}

// The wait cursor covers only the work. Guard's result is passed on, and callers use it to leave
// their results unchanged after an error.
bool ToolWindow::RunGuarded(const std::function<void()>& work) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool done = Guard(dialogs_, this, work);
  QApplication::restoreOverrideCursor();
  return done;
}

void ToolWindow::TellUtf8Input() {
  dialogs_.Message(this, QStringLiteral(u"输入文件是UTF-8编码，已经转换为GBK编码处理。"));
}

void ToolWindow::showEvent(QShowEvent* event) {
  // The base class handles the event first. The frame geometry includes the window decorations,
  // and it is centred on the screen's available area. Without a screen, the window stays where it
  // is.
  QDialog::showEvent(event);
  const QScreen* screen = this->screen();
  if (screen == nullptr) return;
  QRect frame = frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

QStringList FromLegacyFilter(const QString& filter) {
  QStringList result;
  const QStringList parts = filter.split(QLatin1Char('|'));
  // Pieces are read two at a time, and an odd last piece without a pattern is dropped. For
  // example, "A|*.a;*.b" gives "A (*.a *.b)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& caption = parts[i];
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString suffix = QLatin1Char('(') + patterns + QLatin1Char(')');
    result << (caption.endsWith(suffix) ? caption : caption + QLatin1Char(' ') + suffix);
  }
  return result;
}

}  // namespace quorvana::gui
