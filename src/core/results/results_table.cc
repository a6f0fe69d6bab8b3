#include "results/results_table.h"

namespace quorvana {

void ResultsTable::AppendRecord(const CompanyRecord& record) {
  rows_.push_back(record);
  ++record_count_;
  if (listener_) listener_->RowAppended(rows_.size() - 1, record_count_);
}

void ResultsTable::ClearTable() {
  rows_.clear();
  rows_.shrink_to_fit();
  if (listener_) listener_->TableCleared();
}

void ResultsTable::SetRecordCount(int value) {
  record_count_ = value;
  if (listener_) listener_->RecordCountChanged(record_count_);
}

}  // namespace quorvana
