/*
 * Runs the results table's export commands. Each one asks for a path through AskForFile and then
 * writes the table's rows in the chosen format. AskForFile proposes a file name from the record
 * count, repaints the main window around the dialog, and returns empty when the table has no rows
 * or the dialog is cancelled; the commands then return false and write nothing.
 */
#include "gui/exports/export_commands.h"

#include "browser/gbk_qt.h"
#include "browser/path_text.h"
#include "gui/dialogs.h"
#include "results/export_formats.h"
#include "results/list_export.h"

namespace quorvana::gui {

namespace {

using browser::FromGbk;

}  // namespace

ExportCommands::ExportCommands(QWidget* parent, Dialogs& dialogs, const ResultsTable& table,
                               std::string data_folder, std::function<void()> repaint)
    : parent_(parent),
      dialogs_(dialogs),
      table_(table),
      data_folder_(std::move(data_folder)),
      repaint_(std::move(repaint)) {}

QString ExportCommands::DialogTitle() { return QStringLiteral("名录搜索结果保存为"); }

QString ExportCommands::AskForFile(const QStringList& filters, int* filter_index) {
  FileDialogRequest request;
  request.title = DialogTitle();
  request.folder = browser::PathToQString(data_folder_);
  // Proposed before the dialog opens; the rows are counted after it closes.
  request.file_name = QString::fromStdString(ColumnListFileName(table_.RecordCount()));
  request.default_extension = QString::fromLatin1(kDefaultExportExtension);
  request.filters = filters;
  request.confirm_overwrite = true;
  if (repaint_) repaint_();
  // The rows are checked after the first repaint and before the dialog opens, so an empty table
  // never opens the dialog.
  if (table_.RowCount() == 0) return {};
  FileDialogAnswer answer = dialogs_.SaveFile(parent_, request);
  if (answer.path.isEmpty()) return {};
  if (filter_index) *filter_index = answer.filter_index;
  // Repaints once more after the dialog closes, but only on a chosen path.
  if (repaint_) repaint_();
  return answer.path;
}

bool ExportCommands::ExportColumnCommand(int column) {
  // The column is stored, so a later ExportColumnList writes the same list again.
  export_column_ = column;
  return ExportColumnList();
}

bool ExportCommands::ExportColumnList() {
  // Only the sub-items without a list of their own (reachable by no command)
  // borrow the telephone list's filter.
  const ExportFormat* format = ColumnExportFormat(export_column_);
  const ExportFormat& shown = format ? *format : *ColumnExportFormat(kExportPhone);
  QString path =
      AskForFile({FromGbk(shown.dialog_filter), QStringLiteral("All files(*.*)")}, nullptr);
  if (path.isEmpty()) return false;
  WriteColumnList(browser::QStringToPath(path), table_, export_column_);
  return true;
}

bool ExportCommands::ExportAll() {
  QStringList filters;
  for (const ExportFormat* format : AllRowsExportFormats()) {
    filters << FromGbk(format->dialog_filter);
  }
  int filter = 0;
  QString path = AskForFile(filters, &filter);
  if (path.isEmpty()) return false;
  const std::string file = browser::QStringToPath(path);
  // The dialog's filter index and the file's extension decide the writer, which gets the rows
  // present now.
  PickAllRowsFormat(filter, file).write(file, table_);
  return true;
}

}  // namespace quorvana::gui
