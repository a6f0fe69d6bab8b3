#include "gui/directory_model.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <array>
#include <climits>
#include <exception>

#include "browser/gbk_qt.h"
#include "gui/results_model.h"

namespace quorvana::gui {

namespace {

using browser::FromGbk;
using directory::DirectoryCompany;
using directory::DirectoryFilter;

struct Column {
  const char16_t* caption;
  int width;
};

constexpr std::array<Column, DirectoryModel::kColumnCount - CompanyRecord::kFieldCount>
    kExtraColumns = {{
        {u"地区", 110},
        {u"首次发现", 80},
        {u"读取次数", 60},
        {u"来源网站", 120},
    }};

}  // namespace

DirectoryModel::DirectoryModel(directory::CompanyDirectory& directory, QObject* parent)
    : QAbstractTableModel(parent), directory_(directory) {}

DirectoryModel::~DirectoryModel() = default;

void DirectoryModel::SetFilter(const DirectoryFilter& filter) {
  beginResetModel();
  Clear();
  filter_ = filter;
  try {
    paged_ = filter_.text.empty() && !filter_.HasConditions();
    if (paged_) {
      count_ = directory_.QuickCompanyCount();
      count_is_quick_ = true;
    } else {
      ids_ = directory_.MatchingIds(filter_);
      count_ = static_cast<std::int64_t>(ids_.size());
    }
  } catch (...) {
    Clear();
    endResetModel();
    throw;
  }
  shown_ = static_cast<int>(std::min<std::int64_t>(count_, kFirstRows));
  endResetModel();
}

void DirectoryModel::Refresh() { SetFilter(filter_); }

void DirectoryModel::CountExactly() {
  if (!count_is_quick_) return;
  TakeExactCount(directory_.CountMatching(filter_));
}

void DirectoryModel::TakeExactCount(std::int64_t exact) {
  if (!count_is_quick_) return;
  count_is_quick_ = false;
  if (exact == count_) return;
  // Companies were taken out: every position after the first gap moved.
  pages_.clear();
  page_order_.clear();
  count_ = exact;
  if (shown_ > count_) {
    beginRemoveRows(QModelIndex(), static_cast<int>(count_), shown_ - 1);
    shown_ = static_cast<int>(count_);
    endRemoveRows();
  }
  if (shown_ > 0) emit dataChanged(index(0, 0), index(shown_ - 1, kColumnCount - 1));
}

bool DirectoryModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && shown_ < std::min<std::int64_t>(count_, INT_MAX);
}

void DirectoryModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  const std::int64_t more = std::max(shown_, kFirstRows);
  const int rows = static_cast<int>(std::min<std::int64_t>({count_, INT_MAX, shown_ + more}));
  beginInsertRows(QModelIndex(), shown_, rows - 1);
  shown_ = rows;
  endInsertRows();
}

void DirectoryModel::Clear() {
  ids_.clear();
  ids_.shrink_to_fit();
  count_ = 0;
  shown_ = 0;
  count_is_quick_ = false;
  pages_.clear();
  page_order_.clear();
  failure_told_ = false;
}

DirectoryModel::Page DirectoryModel::ReadPage(std::int64_t page) const {
  const std::int64_t first = page * kPageRows;
  std::vector<std::int64_t> ids;
  if (paged_) {
    ids = directory_.IdsInFirstSeenOrder(first, kPageRows);
  } else {
    const auto begin = ids_.begin() + first;
    ids.assign(begin, begin + std::min<std::int64_t>(kPageRows, count_ - first));
  }
  return directory_.ReadCompanies(ids);
}

const DirectoryModel::Page* DirectoryModel::PageAt(std::int64_t page) const {
  if (auto found = pages_.find(page); found != pages_.end()) {
    // Most recently used first; a page is in the list once.
    page_order_.remove(page);
    page_order_.push_front(page);
    return &found->second;
  }
  Page read;
  try {
    read = ReadPage(page);
  } catch (const std::exception& e) {
    if (!failure_told_) {
      failure_told_ = true;
      emit readFailed(FromGbk(e.what()));
    }
    return nullptr;
  }
  if (static_cast<int>(pages_.size()) >= kCachedPages) {
    pages_.erase(page_order_.back());
    page_order_.pop_back();
  }
  page_order_.push_front(page);
  return &pages_.emplace(page, std::move(read)).first->second;
}

const DirectoryCompany* DirectoryModel::CompanyAt(int row) const {
  if (row < 0 || row >= count_) return nullptr;
  const Page* page = PageAt(row / kPageRows);
  const std::size_t at = static_cast<std::size_t>(row % kPageRows);
  // A page comes short when companies went between the count and the read.
  return page != nullptr && at < page->size() ? &(*page)[at] : nullptr;
}

QString DirectoryModel::ColumnCaption(int column) {
  if (column < CompanyRecord::kFieldCount) return ResultsModel::ColumnCaption(column);
  return QString::fromUtf16(
      kExtraColumns.at(static_cast<std::size_t>(column - CompanyRecord::kFieldCount)).caption);
}

int DirectoryModel::ColumnWidth(int column) {
  if (column < CompanyRecord::kFieldCount) return ResultsModel::ColumnWidth(column);
  return kExtraColumns.at(static_cast<std::size_t>(column - CompanyRecord::kFieldCount)).width;
}

int DirectoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_;
}

int DirectoryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant DirectoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::TextAlignmentRole && index.column() == kReadsColumn) {
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole) return {};
  const DirectoryCompany* company = CompanyAt(index.row());
  if (company == nullptr) return {};
  const int column = index.column();
  if (column < CompanyRecord::kFieldCount) return FromGbk(company->record.Field(column));
  switch (column) {
    case kRegionColumn:
      return FromGbk(company->region);
    case kFirstSeenColumn:
      return QDateTime::fromSecsSinceEpoch(company->first_seen)
          .toString(QStringLiteral("yyyy-MM-dd"));
    case kReadsColumn:
      return QString::number(company->reads);
    case kPortalsColumn: {
      QStringList portals;
      for (const std::string& portal : company->portals) {
        // An imported list has no portal.
        portals << (portal.empty() ? QStringLiteral(u"导入") : FromGbk(portal));
      }
      return portals.join(QStringLiteral(u"、"));
    }
    default:
      return {};
  }
}

QVariant DirectoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= kColumnCount) return {};
  return ColumnCaption(section);
}

Qt::ItemFlags DirectoryModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace quorvana::gui
