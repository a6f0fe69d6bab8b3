// The company directory as a Qt item model: the companies a filter keeps, in
// first-seen order, read from the database only as a view asks for them.
//
// Without a filter the model knows the count alone and reads the ids of a
// page by position, so it opens at once however large the directory: the
// count is first the quick one (the largest id) and CountExactly, run once
// the rows are on screen, puts the exact one in its place should they differ.
// With a filter the model keeps the ids of the matches (8 bytes each).
//
// The view is told of the first rows only and of more as it scrolls to the
// end (fetchMore, twice as many each time): Qt's views keep a little for
// every row they know of, a tenth of a second at a million rows. Rows are read a page
// at a time into a cache of a few thousand rows, the oldest page dropped
// first. A refresh reads the count again and forgets the cache: the
// directory grows under a crawl while the model shows it.
//
// A failing read (the file gone, a disk error) never reaches Qt: the cell
// stays empty and readFailed says it once until the next reset.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "directory/company_directory.h"

namespace quorvana::gui {

class DirectoryModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The columns past the nine fields of a record.
  enum ExtraColumn {
    kRegionColumn = CompanyRecord::kFieldCount,
    kFirstSeenColumn,
    kReadsColumn,
    kPortalsColumn,
    kColumnCount
  };
  static constexpr int kPageRows = 64;
  static constexpr int kCachedPages = 32;
  static constexpr int kFirstRows = 10000;

  // Shows no rows until SetFilter or Refresh. `directory` outlives the model.
  explicit DirectoryModel(directory::CompanyDirectory& directory, QObject* parent = nullptr);
  ~DirectoryModel() override;

  // Shows what `filter` keeps. Throws Error; the model then shows nothing.
  void SetFilter(const directory::DirectoryFilter& filter);
  // Shows the current filter's companies again, new ones included. Throws Error.
  void Refresh();
  // Counts the whole directory exactly where SetFilter took the quick count;
  // rows come or go at the end when the two differ. Throws Error.
  void CountExactly();
  // The same with the exact count read elsewhere (a worker's connection).
  void TakeExactCount(std::int64_t exact);
  const directory::DirectoryFilter& filter() const { return filter_; }
  // How many companies are shown; the view may know of fewer rows so far.
  std::int64_t CompanyCount() const { return count_; }
  // False while the count is the quick one, not yet checked.
  bool CountIsExact() const { return !count_is_quick_; }
  // The company of `row`; null when it cannot be read.
  const directory::DirectoryCompany* CompanyAt(int row) const;

  static QString ColumnCaption(int column);
  static int ColumnWidth(int column);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 signals:
  // A read failed; `message` is the error's text.
  void readFailed(const QString& message) const;

 private:
  using Page = std::vector<directory::DirectoryCompany>;

  const Page* PageAt(std::int64_t page) const;
  Page ReadPage(std::int64_t page) const;
  void Clear();

  directory::CompanyDirectory& directory_;
  directory::DirectoryFilter filter_;
  bool paged_ = true;              // no filter: ids read by position
  bool count_is_quick_ = false;    // count_ is QuickCompanyCount's
  std::vector<std::int64_t> ids_;  // with a filter: the matches in order
  std::int64_t count_ = 0;
  int shown_ = 0;  // the rows the view was told of
  // Read pages by number, and their numbers from the newest used.
  mutable std::unordered_map<std::int64_t, Page> pages_;
  mutable std::list<std::int64_t> page_order_;
  mutable bool failure_told_ = false;
};

}  // namespace quorvana::gui
