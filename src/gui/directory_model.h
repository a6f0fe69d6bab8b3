// The company directory as a Qt item model: the companies a filter keeps, in
// first-seen order, read from the database only as a view asks for them.
//
// Without a filter the model knows the count alone and reads the ids of a
// page by position, so it opens at once however large the directory; with a
// filter it keeps the ids of the matches (8 bytes each). Rows are read a page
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
  static constexpr int kPageRows = 128;
  static constexpr int kCachedPages = 32;

  // Shows no rows until SetFilter or Refresh. `directory` outlives the model.
  explicit DirectoryModel(directory::CompanyDirectory& directory, QObject* parent = nullptr);
  ~DirectoryModel() override;

  // Shows what `filter` keeps. Throws Error; the model then shows nothing.
  void SetFilter(const directory::DirectoryFilter& filter);
  // Shows the current filter's companies again, new ones included. Throws Error.
  void Refresh();
  const directory::DirectoryFilter& filter() const { return filter_; }
  // How many companies are shown.
  std::int64_t CompanyCount() const { return count_; }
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
  std::vector<std::int64_t> ids_;  // with a filter: the matches in order
  std::int64_t count_ = 0;
  // Read pages by number, and their numbers from the newest used.
  mutable std::unordered_map<std::int64_t, Page> pages_;
  mutable std::list<std::int64_t> page_order_;
  mutable bool failure_told_ = false;
};

}  // namespace quorvana::gui
