// The results table: the rows read by the current search, and RecordCount.
//
// The table is the model; the window's view, the headless crawl's row writer
// and anything else that follows the rows listen here, told in the order they
// were added (see base/listener_list.h for adding and removing while being
// told). AppendRecord adds one row and advances RecordCount; ClearTable
// removes every row and leaves RecordCount alone (Search resets it). Rows are
// never changed once appended. Single-threaded: the UI thread owns it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/listener_list.h"
#include "results/company_record.h"

namespace quorvana {

class ResultsListener {
 public:
  virtual ~ResultsListener() = default;
  // A row was appended at `row`; `record_count` is RecordCount after it.
  virtual void RowAppended(std::size_t row, int record_count) {}
  virtual void TableCleared() {}
  // RecordCount was set without a row (Search sets it to 0).
  virtual void RecordCountChanged(int record_count) {}
};

class ResultsTable {
 public:
  ResultsTable() = default;
  ResultsTable(const ResultsTable&) = delete;
  ResultsTable& operator=(const ResultsTable&) = delete;

  // A listener must be removed before it is destroyed, or outlive the table.
  void AddListener(ResultsListener* listener) { listeners_.Add(listener); }
  void RemoveListener(ResultsListener* listener) { listeners_.Remove(listener); }

  void AppendRecord(const CompanyRecord& record);
  void ClearTable();

  std::size_t RowCount() const { return rows_.size(); }
  const CompanyRecord& Row(std::size_t row) const { return rows_[row]; }
  // Cell by column 0..8: column 0 is the caption (company_name), column c is
  // sub-item c - 1.
  const std::string& Cell(std::size_t row, int column) const { return rows_[row].Field(column); }

  int RecordCount() const { return record_count_; }
  void SetRecordCount(int value);

 private:
  std::vector<CompanyRecord> rows_;
  int record_count_ = 0;
  ListenerList<ResultsListener> listeners_;
};

}  // namespace quorvana
