// The results table as a Qt item model: nine read-only columns over the
// core's ResultsTable, which stays the one owner of the rows.
//
// The model listens to the table: every AppendRecord becomes one inserted row
// (O(1), no copy of the record), ClearTable a reset. The row count the views
// see only moves between the begin/end notifications, so a view never asks
// for a row it has not been told about. Cells are converted from GBK only when
// a view paints them, so 100,000 rows cost nothing until they scroll in.
#pragma once

#include <QAbstractTableModel>

#include "results/results_table.h"

namespace quorvana::gui {

class ResultsModel final : public QAbstractTableModel, public ResultsListener {
  Q_OBJECT

 public:
  // Listens to `table` until destroyed; `table` must outlive the model.
  explicit ResultsModel(ResultsTable& table, QObject* parent = nullptr);
  ~ResultsModel() override;

  // Captions and widths in pixels of the nine columns, in record order.
  static QString ColumnCaption(int column);
  static int ColumnWidth(int column);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // ResultsListener
  void RowAppended(std::size_t row, int record_count) override;
  void TableCleared() override;
  void RecordCountChanged(int record_count) override;

 signals:
  // A row was appended: the view shows it and the status bar the count.
  void rowAppended(int row, int record_count);
  void recordCountChanged(int record_count);

 private:
  ResultsTable& table_;
  int shown_rows_ = 0;
};

}  // namespace quorvana::gui
