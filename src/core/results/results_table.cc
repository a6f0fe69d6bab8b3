/*
 * Implements the table's changes: each alters the rows or RecordCount first, then tells every
 * listener.
 */
#include "results/results_table.h"

namespace quorvana {

void ResultsTable::AppendRecord(const CompanyRecord& record) {
  rows_.push_back(record);
  ++record_count_;
  // Copied before telling, so a listener appending meanwhile cannot change what later listeners
  // hear.
  const std::size_t row = rows_.size() - 1;
  const int count = record_count_;
  listeners_.Notify([&](ResultsListener* l) { l->RowAppended(row, count); });
}

void ResultsTable::ClearTable() {
  rows_.clear();
  rows_.shrink_to_fit();
  listeners_.Notify([](ResultsListener* l) { l->TableCleared(); });
}

void ResultsTable::SetRecordCount(int value) {
  record_count_ = value;
  listeners_.Notify([value](ResultsListener* l) { l->RecordCountChanged(value); });
}

}  // namespace quorvana
