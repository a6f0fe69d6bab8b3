// The export commands of the toolbar and the results table's menu.
//
// Each asks for a file with the save dialog (data folder and "<record
// count>.txt" proposed) and writes the rows present when the dialog closes: a
// crawl goes on behind the modal dialog and may add rows. Nothing happens when
// the table is empty. Column lists: telephone, mobile ("手机"), fax ("传真"),
// web site ("网站"), member code. All rows ("保存"): the "|" list the field converter reads,
// CSV or an Excel workbook, picked by the dialog's filter or the file's extension. The formats,
// their filters and writers are the core's table (results/export_formats.h). Write errors propagate
// to the caller's error guard; the file of that name is then left as it was.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "results/results_table.h"

class QWidget;

namespace quorvana::gui {

class Dialogs;

class ExportCommands final {
 public:
  // `repaint` redraws the main window (before the dialog and after it closes).
  ExportCommands(QWidget* parent, Dialogs& dialogs, const ResultsTable& table,
                 std::string data_folder, std::function<void()> repaint = {});

  // `ExportColumn`, the sub-item the column export writes; 0 at start.
  int ExportColumn() const { return export_column_; }

  // Each returns whether a file was written (false: empty table, cancelled).
  // The column list commands: set ExportColumn, export.
  bool ExportColumnCommand(int column);
  // `ExportColumnList` with the current ExportColumn.
  bool ExportColumnList();
  // "保存" and the menu's full export: every row, "|" list, CSV or Excel workbook.
  bool ExportAll();

  static QString DialogTitle();

 private:
  // The chosen path, empty when the table is empty or the dialog cancelled.
  QString AskForFile(const QStringList& filters, int* filter_index);

  QWidget* parent_;
  Dialogs& dialogs_;
  const ResultsTable& table_;
  std::string data_folder_;
  std::function<void()> repaint_;
  int export_column_ = 0;
};

}  // namespace quorvana::gui
