// The export commands of the toolbar and the results table's menu.
//
// Each asks for a file with the save dialog `SaveDialog1` (data folder and
// "<RecordCount>.txt" proposed) and writes the rows present when the dialog
// closes: a crawl goes on behind the modal dialog and may add rows. Nothing
// happens when the table is empty. Column lists: telephone (N6), mobile (N2,
// "手机"), fax (N3, "传真"), web site (N4, "网站"), member code (N5). All rows
// ("保存", N1): the "|" list the field converter reads, or CSV, picked by the
// dialog's filter. Write errors propagate to the caller's error guard; the
// file of that name is then left as it was.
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

  // N6Click, N2Click, N3Click, N4Click, N5Click: set ExportColumn, export.
  void ExportColumnCommand(int column);
  // `ExportColumnList` with the current ExportColumn.
  void ExportColumnList();
  // SpeedButton5Click / N1: every row, "|" list or CSV.
  void ExportAll();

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
