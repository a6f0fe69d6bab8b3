#include "gui/exports/export_commands.h"

#include <QFile>

#include "gui/dialogs.h"
#include "results/list_export.h"

namespace quorvana::gui {

namespace {

std::string FileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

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
  request.folder = QFile::decodeName(data_folder_.c_str());
  // Proposed before the dialog opens; the rows are counted after it closes.
  request.file_name = QString::fromStdString(ColumnListFileName(table_.RecordCount()));
  request.default_extension = QStringLiteral("txt");
  request.filters = filters;
  request.confirm_overwrite = true;
  if (repaint_) repaint_();
  if (table_.RowCount() == 0) return {};
  FileDialogAnswer answer = dialogs_.SaveFile(parent_, request);
  if (answer.path.isEmpty()) return {};
  if (filter_index) *filter_index = answer.filter_index;
  if (repaint_) repaint_();
  return answer.path;
}

void ExportCommands::ExportColumnCommand(int column) {
  export_column_ = column;
  ExportColumnList();
}

void ExportCommands::ExportColumnList() {
  QString path = AskForFile(
      {QStringLiteral("Text files(*.txt)"), QStringLiteral("All files(*.*)")}, nullptr);
  if (path.isEmpty()) return;
  WriteColumnList(FileSystemPath(path), table_, export_column_);
}

void ExportCommands::ExportAll() {
  int filter = 0;
  QString path = AskForFile({QStringLiteral("名录列表，“|”分隔 (*.txt)"),
                             QStringLiteral("CSV 表格 (*.csv)")},
                            &filter);
  if (path.isEmpty()) return;
  if (filter == 1 || path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
    WriteCsv(FileSystemPath(path), table_);
  } else {
    WriteFullRecordList(FileSystemPath(path), table_);
  }
}

}  // namespace quorvana::gui
