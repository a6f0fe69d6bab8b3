/*
 * Turns table and controller events into crawl journal writes: each appended row, read result
 * page, cursor move and search start or end becomes one CrawlJournal call, and each contact page
 * ends with a Sync. Every write goes through Guarded. The first exception closes the journal and
 * is told once; later writes are skipped until SearchStarted or Resume clears failed_. At
 * SearchFinished, job_ and following_ decide whether the journal records the next job search or
 * the end of the job.
 */
#include "session/journal_recorder.h"

#include <exception>
#include <utility>

namespace quorvana {

JournalRecorder::JournalRecorder(ResultsTable& table, CrawlController& controller,
                                 CrawlJournal& journal, KnownCompanies* known,
                                 JournalSearch search_template, const SearchBarView& view,
                                 std::function<void(const std::string&)> on_error)
    : table_(table),
      controller_(controller),
      journal_(journal),
      known_(known),
      search_template_(std::move(search_template)),
      view_(view),
      on_error_(std::move(on_error)) {
  table_.AddListener(this);
  controller_.AddObserver(this);
}

JournalRecorder::~JournalRecorder() {
  table_.RemoveListener(this);
  controller_.RemoveObserver(this);
}

void JournalRecorder::Guarded(const std::function<void()>& write) {
  // Once failed, every write is skipped, CloseJournal's Close included, so on_error_ hears a
  // file's trouble only once.
  if (failed_) return;
  try {
    write();
  } catch (const std::exception& e) {
    failed_ = true;
    try {
      journal_.Close();
    } catch (const std::exception&) {
      // The same file's trouble; the first error is the one told.
    }
    if (on_error_) on_error_(e.what());
  }
}

void JournalRecorder::CloseJournal() {
  Guarded([&] { journal_.Close(); });
}

std::string JournalRecorder::PortalName() const {
  const CrawlPosition position = controller_.Position();
  return position.portal ? position.portal->name : std::string();
}

void JournalRecorder::RowsSaved(int rows) {
  Guarded([&] { journal_.RowsSaved(rows); });
}

void JournalRecorder::RowAppended(std::size_t row, int) {
  if (muted_) return;
  Guarded([&] {
    const CrawlPosition position = controller_.Position();
    journal_.RowAppended(position.page, position.link_cursor, controller_.State().current_url,
                         table_.Row(row));
  });
}

void JournalRecorder::Resume(const JournalContents& contents) {
  // Cleared before the guarded Reopen so a resumed crawl records again after an earlier failure;
  // job_ is restored because SearchFinished indexes into it.
  failed_ = false;
  job_ = contents.job;
  Guarded([&] { journal_.Reopen(contents); });
}

void JournalRecorder::SearchResumed() {
  following_ = -1;
  known_skipped_ = 0;
  if (on_known_skipped_) on_known_skipped_(known_skipped_);
}

void JournalRecorder::SearchStarted() {
  following_ = -1;
  known_skipped_ = 0;
  if (on_known_skipped_) on_known_skipped_(known_skipped_);
  // A new search records anew, even after an earlier file error.
  failed_ = false;
  Guarded([&] {
    JournalSearch search = search_template_;
    search.portal = PortalName();
    search.keyword = controller_.Position().keyword;
    search.pace = view_.Pace();
    search.first_page = view_.StartPage();
    journal_.Begin(search, job_);
  });
}

void JournalRecorder::ResultPageRead(int page, int, const PageOutcome&) {
  Guarded([&] { journal_.ResultPageRead(page, controller_.State().link_queue.Entries()); });
}

void JournalRecorder::ContactPageSkipped(const std::string&, int index) {
  // The cursor is stored one past the skipped link, so a resume starts at the next one: index 4
  // records cursor 5.
  Guarded([&] { journal_.CursorMoved(controller_.Position().page, index + 1); });
}

void JournalRecorder::ContactPageKnown(const std::string&, int index) {
  ++known_skipped_;
  if (on_known_skipped_) on_known_skipped_(known_skipped_);
  Guarded([&] { journal_.CursorMoved(controller_.Position().page, index + 1); });
}

void JournalRecorder::ContactPageRead(const std::string& url, bool row_appended,
                                      const PageOutcome&) {
  Guarded([&] {
    const CrawlPosition position = controller_.Position();
    // Without a row nothing else moved the journal's cursor; with one, RowAppended wrote the
    // position. Sync runs before known_->Add, so a company is marked known only after its row is
    // durable.
    if (!row_appended) journal_.CursorMoved(position.page, position.link_cursor);
    journal_.Sync();
    if (row_appended && known_) known_->Add(PortalName(), url);
  });
}

void JournalRecorder::PageBlocked(const std::string&, int, const std::string&) {
  // The crawl may wait here for hours, and a kill then resumes at the last
  // place written: make it durable.
  Guarded([&] { journal_.Sync(); });
}

void JournalRecorder::EndJob() {
  // A later Search of the window is a search of its own, not of this job.
  job_.clear();
  Guarded([&] { journal_.SearchEnded(); });
}

void JournalRecorder::SearchFinished() {
  // Reads and clears following_ at once: with a three-search job, 2 records search 2's start,
  // while 3 or -1 ends the job.
  const int next = std::exchange(following_, -1);
  if (next < 0 || next >= static_cast<int>(job_.size())) {
    EndJob();
    return;
  }
  // Recorded before the pace wait: a crash in it goes on with that search.
  Guarded([&] {
    JournalSearch search = search_template_;
    search.portal = job_[next].portal;
    search.keyword = job_[next].keyword;
    search.pace = view_.Pace();
    // Every later search of a job starts at page 1, whatever the bar's start page.
    search.first_page = 1;
    journal_.NextJobSearch(next, search);
  });
}

}  // namespace quorvana
