/*
 * Implements the dialog calls with Qt: yes/no questions, messages, errors, and boxes for opening
 * and saving files. Both file boxes go through RunFileDialog, which differs only by accept mode.
 * It keeps the default suffix in step with the chosen filter. A cancel returns a default-built
 * answer.
 */
#include "gui/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>

#include "gui/maker_info.h"

namespace quorvana::gui {

namespace {

// "CSV 表格 (*.csv)" -> "csv"; a filter without one extension keeps `fallback`.
QString FilterSuffix(const QString& filter, const QString& fallback) {
  // Takes only the first "*.ext": "Text (*.txt *.csv)" gives "txt", while "All (*)" has no match
  // and keeps the fallback.
  static const QRegularExpression kPattern(QStringLiteral(R"(\*\.([A-Za-z0-9]+)\b)"));
  QRegularExpressionMatch match = kPattern.match(filter);
  return match.hasMatch() ? match.captured(1) : fallback;
}

FileDialogAnswer RunFileDialog(QWidget* parent, const FileDialogRequest& request,
                               QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, request.title, request.folder);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                     : QFileDialog::ExistingFile);
  // Leaves ReadOnly off so the box can create and rename entries. Overwrite confirmation is
  // skipped only when the request turns it off.
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirm_overwrite);
  dialog.setSizeGripEnabled(true);
  if (!request.default_extension.isEmpty()) dialog.setDefaultSuffix(request.default_extension);
  if (!request.filters.isEmpty()) dialog.setNameFilters(request.filters);
  // A name typed without extension gets the picked format's, so a CSV export
  // is never saved as ".txt" (and the overwrite question sees the real name).
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, &request](const QString& filter) {
                     dialog.setDefaultSuffix(FilterSuffix(filter, request.default_extension));
                   });
  if (!request.file_name.isEmpty()) dialog.selectFile(request.file_name);
  FileDialogAnswer answer;
  // A cancel, or an accept with nothing selected, leaves the answer as default-built.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
  answer.path = dialog.selectedFiles().constFirst();
  // indexOf gives -1 when the chosen filter is not among the request's filters, for example when
  // none were given; max turns that into 0.
  answer.filter_index =
      std::max(0, static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter())));
  return answer;
}

}  // namespace

bool QtDialogs::Confirm(QWidget* parent, const QString& question) {
  QMessageBox box(QMessageBox::Question, QStringLiteral(u"确认"), question, QMessageBox::NoButton,
                  parent);
  QPushButton* yes = box.addButton(QStringLiteral(u"是[&Y]"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral(u"否[&N]"), QMessageBox::NoRole);
  // Enter answers yes and Escape answers no.
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  // Only an explicit No keeps things as they are.
  return box.clickedButton() != no;
}

void QtDialogs::Message(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::NoButton, parent);
  QPushButton* ok = box.addButton(QStringLiteral(u"确定"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  // OK is both the default and the escape button, so Enter and Escape both just dismiss the box.
  box.setEscapeButton(ok);
  box.exec();
}

void QtDialogs::Error(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, parent);
  box.exec();
}

FileDialogAnswer QtDialogs::SaveFile(QWidget* parent, const FileDialogRequest& request) {
  return RunFileDialog(parent, request, QFileDialog::AcceptSave);
}

FileDialogAnswer QtDialogs::OpenFile(QWidget* parent, const FileDialogRequest& request) {
  return RunFileDialog(parent, request, QFileDialog::AcceptOpen);
}

}  // namespace quorvana::gui
