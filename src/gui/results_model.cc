/*
 * Presents a ResultsTable to Qt views as a flat, read-only table of nine fixed columns, with
 * captions and pixel widths taken from one constant list. The model registers as the table's
 * listener when built and deregisters when destroyed. Appends, clears and count changes arrive as
 * listener calls and become Qt row notifications and signals. shown_rows_ is the only row count
 * views see, and each cell is read from the table and converted from GBK when it is asked for.
 */
#include "gui/results_model.h"

#include <array>

#include "browser/gbk_qt.h"

namespace quorvana::gui {

using browser::FromGbk;

namespace {

// One column: its UTF-16 caption and its starting width in pixels.
struct Column {
  const char16_t* caption;
  int width;
};

constexpr std::array<Column, CompanyRecord::kFieldCount> kColumns = {{
    {u"公司名称", 150},
    {u"联系人", 60},
    {u"电话号码", 100},
    {u"手机号码", 100},
    {u"传真号码", 100},
    {u"互联网站", 100},
    {u"网络代码", 100},
    {u"邮编", 60},
    {u"通讯地址", 200},
}};

}  // namespace

ResultsModel::ResultsModel(ResultsTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), shown_rows_(static_cast<int>(table.RowCount())) {
  table_.AddListener(this);
}

ResultsModel::~ResultsModel() { table_.RemoveListener(this); }

QString ResultsModel::ColumnCaption(int column) {
  // at() throws std::out_of_range for a column outside the list rather than reading past it.
  return QString::fromUtf16(kColumns.at(static_cast<std::size_t>(column)).caption);
}

int ResultsModel::ColumnWidth(int column) {
  return kColumns.at(static_cast<std::size_t>(column)).width;
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_rows_;
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : CompanyRecord::kFieldCount;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
  // A row the table holds but the views have not yet been told about answers with an empty value.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shown_rows_) return {};
  return FromGbk(table_.Cell(static_cast<std::size_t>(index.row()), index.column()));
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= CompanyRecord::kFieldCount) return {};
  return ColumnCaption(section);
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex& index) const {
  // Selectable for the eye, never editable.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ResultsModel::RowAppended(std::size_t row, int record_count) {
  // The appended row's index becomes the new count: with rows 0 to 2 shown, row 3 is announced as
  // insert 3..3 and shown_rows_ goes to 4.
  const int r = static_cast<int>(row);
  beginInsertRows(QModelIndex(), r, r);
  shown_rows_ = r + 1;
  endInsertRows();
  emit rowAppended(r, record_count);
}

void ResultsModel::TableCleared() {
  // A reset rather than a row removal, so views drop every cached index at once.
  beginResetModel();
  shown_rows_ = 0;
  endResetModel();
}

void ResultsModel::RecordCountChanged(int record_count) { emit recordCountChanged(record_count); }

}  // namespace quorvana::gui
