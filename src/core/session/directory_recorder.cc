#include "session/directory_recorder.h"

#include <cstddef>
#include <exception>
#include <utility>

namespace quorvana {

DirectoryRecorder::DirectoryRecorder(ResultsTable& table, CrawlController& controller,
                                     directory::CompanyDirectory& directory, const Clock& clock,
                                     std::function<void(const std::string&)> on_error)
    : table_(table),
      controller_(controller),
      directory_(directory),
      clock_(clock),
      on_error_(std::move(on_error)) {
  table_.AddListener(this);
  controller_.AddObserver(this);
}

DirectoryRecorder::~DirectoryRecorder() {
  table_.RemoveListener(this);
  controller_.RemoveObserver(this);
}

void DirectoryRecorder::Guarded(const std::function<void()>& write) {
  if (failed_) {
    pending_.clear();
    return;
  }
  try {
    write();
  } catch (const std::exception& e) {
    // The journal still holds the rows; a restore or the next search's
    // replay brings them in once the directory works again.
    failed_ = true;
    pending_.clear();
    if (on_error_) on_error_(e.what());
  }
}

void DirectoryRecorder::RowAppended(std::size_t row, int) {
  if (muted_ || failed_) return;
  const CrawlPosition position = controller_.Position();
  pending_.push_back({position.portal ? position.portal->name : std::string(), position.keyword,
                      controller_.State().current_url, static_cast<std::int64_t>(clock_.Now()),
                      table_.Row(row)});
}

void DirectoryRecorder::Flush() {
  if (pending_.empty()) return;
  Guarded([&] {
    directory_.AddSources(pending_);
    pending_.clear();
  });
}

void DirectoryRecorder::SearchStarted() {
  Flush();
  // A new search tries the directory again, even after an earlier error.
  failed_ = false;
}

void DirectoryRecorder::Replay(const JournalContents& contents) {
  failed_ = false;
  Guarded([&] {
    std::vector<directory::SourceRow> rows;
    rows.reserve(contents.rows.size());
    const auto now = static_cast<std::int64_t>(clock_.Now());
    for (std::size_t i = 0; i < contents.rows.size(); ++i) {
      rows.push_back({contents.search.portal, contents.search.keyword,
                      i < contents.row_addresses.size() ? contents.row_addresses[i] : std::string(),
                      now, contents.rows[i]});
    }
    directory_.AddSources(rows, /*replay=*/true);
  });
}

}  // namespace quorvana
