#include "session/directory_recorder.h"

#include <cstddef>
#include <exception>
#include <utility>

namespace quorvana {

DirectoryRecorder::DirectoryRecorder(ResultsTable& table, CrawlController& controller,
                                     directory::CompanyDirectory& directory, const Clock& clock,
                                     std::function<JournalContents()> read_journal,
                                     std::function<void(const std::string&)> on_error)
    : table_(table),
      controller_(controller),
      directory_(directory),
      clock_(clock),
      read_journal_(std::move(read_journal)),
      on_error_(std::move(on_error)) {
  table_.AddListener(this);
  controller_.AddObserver(this);
}

DirectoryRecorder::~DirectoryRecorder() {
  table_.RemoveListener(this);
  controller_.RemoveObserver(this);
}

void DirectoryRecorder::Guarded(const std::function<void()>& write) {
  try {
    write();
  } catch (const std::exception& e) {
    // The journal still holds the rows: the end of the search or a restore
    // replays them. One message a search, however many pages fail.
    pending_.clear();
    missed_ = true;
    if (told_) return;
    told_ = true;
    if (on_error_) on_error_(e.what());
  }
}

void DirectoryRecorder::RowAppended(std::size_t row, int) {
  if (muted_) return;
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
  told_ = false;
  missed_ = false;
}

void DirectoryRecorder::SearchFinished() {
  Flush();
  if (!missed_ || !read_journal_) return;
  // The journal recorder, before this one, has ended the journal: it holds
  // every row of the search.
  missed_ = false;
  Guarded([&] { Replay(read_journal_()); });
}

void DirectoryRecorder::Replay(const JournalContents& contents) {
  Guarded([&] {
    std::vector<directory::SourceRow> rows;
    rows.reserve(contents.rows.size());
    const auto now = static_cast<std::int64_t>(clock_.Now());
    // In a job each row belongs to the search it was read in: the last one
    // begun at or before it.
    std::size_t search = 0;
    for (std::size_t i = 0; i < contents.rows.size(); ++i) {
      while (search + 1 < contents.job_first_rows.size() &&
             contents.job_first_rows[search + 1] <= i) {
        ++search;
      }
      const bool in_job = search < contents.job.size() && !contents.job_first_rows.empty();
      const std::string& portal = in_job ? contents.job[search].portal : contents.search.portal;
      const std::string& keyword = in_job ? contents.job[search].keyword : contents.search.keyword;
      rows.push_back({portal, keyword,
                      i < contents.row_addresses.size() ? contents.row_addresses[i] : std::string(),
                      now, contents.rows[i]});
    }
    directory_.AddSources(rows, /*replay=*/true);
  });
}

}  // namespace quorvana
