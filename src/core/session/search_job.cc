#include "session/search_job.h"

#include <utility>

namespace quorvana {

SearchJob::SearchJob(CrawlSession& session, SearchBarView& view, CrawlTimerFactory& timers,
                     SearchJobSetup setup)
    : session_(session), view_(view), setup_(std::move(setup)) {
  wait_timer_ = timers.MakeTimer(kWaitTimerName, 1000, [this] {
    wait_timer_->SetEnabled(false);
    BeginNext();
  });
  session_.controller().AddObserver(this);
}

SearchJob::~SearchJob() { session_.controller().RemoveObserver(this); }

bool SearchJob::Start() {
  if (setup_.searches.empty()) return false;
  index_ = 0;
  summaries_.clear();
  const JournalJobSearch& first = setup_.searches.front();
  view_.SetPortalText(first.portal);
  view_.SetKeyword(first.keyword);
  view_.SetStartPage(setup_.first_page);
  first_page_ = view_.StartPage();
  if (JournalRecorder* recorder = session_.journal_recorder()) {
    recorder->SetJob(setup_.searches);
    recorder->SetPageLimit(setup_.page_limit);
  }
  summaries_.push_back({});
  running_ = true;
  if (observer_) observer_->JobSearchBegun(index_, count());
  session_.StartSearch();
  // A refused Search ends nothing that began.
  if (!session_.IsRunning() && running_ && !Waiting()) running_ = false;
  return running_;
}

bool SearchJob::Resume(const JournalContents& contents) {
  if (!contents.Restorable()) return false;
  index_ = contents.job.empty() ? 0 : contents.job_index;
  if (index_ >= count()) return false;
  // The rows of each search from where it began in the journal's rows.
  const std::vector<std::size_t>& first_rows = contents.job_first_rows;
  auto first_row = [&](int i) {
    return i < static_cast<int>(first_rows.size()) ? first_rows[i] : contents.rows.size();
  };
  summaries_.clear();
  for (int i = 0; i < index_; ++i) {
    summaries_.push_back({static_cast<int>(first_row(i + 1) - first_row(i)), 0, 0, true});
  }
  summaries_.push_back({0, 0, 0, true});
  first_page_ = contents.search.first_page;
  // The searches after this one keep the limit the journal recorded.
  if (JournalRecorder* recorder = session_.journal_recorder()) {
    recorder->SetPageLimit(setup_.page_limit);
  }
  rows_at_begin_ = contents.job.empty() ? 0 : first_row(index_);
  running_ = true;
  if (observer_) observer_->JobSearchBegun(index_, count());
  session_.ResumeSearch(contents);
  if (!session_.IsRunning() && running_ && !Waiting()) running_ = false;
  return running_;
}

void SearchJob::RequestStop() {
  if (Waiting()) {
    wait_timer_->SetEnabled(false);
    // The next search's start is in the journal already: end the job there.
    if (JournalRecorder* recorder = session_.journal_recorder()) recorder->EndJob();
    EndJob();
    return;
  }
  session_.RequestStop();
}

void SearchJob::SearchStarted() {
  ended_by_itself_ = false;
  rows_at_begin_ = 0;
}

void SearchJob::SearchResumed() { ended_by_itself_ = false; }

void SearchJob::ResultPageLoading(int page) {
  if (setup_.page_limit <= 0 || page - first_page_ < setup_.page_limit) return;
  // The limit stops the search before that page is requested.
  EndedByItself();
  session_.RequestStop();
}

void SearchJob::ContactPageSkipped(const std::string&, int) {
  if (!summaries_.empty()) ++summaries_.back().skipped;
}

void SearchJob::ContactPageKnown(const std::string&, int) {
  if (!summaries_.empty()) ++summaries_.back().skipped;
}

void SearchJob::PageGivenUp(const std::string&, int) {
  if (!summaries_.empty()) ++summaries_.back().skipped;
}

void SearchJob::PageBlocked(const std::string&, int, const std::string&) {
  if (!summaries_.empty()) ++summaries_.back().blocks;
}

void SearchJob::ResultsEnded(int) { EndedByItself(); }

void SearchJob::EndedByItself() {
  ended_by_itself_ = true;
  if (index_ + 1 >= count()) return;
  if (JournalRecorder* recorder = session_.journal_recorder()) {
    recorder->SetFollowingSearch(index_ + 1);
  }
}

void SearchJob::SearchFinished() {
  if (!running_) return;
  const std::size_t rows = session_.results().RowCount();
  if (!summaries_.empty()) {
    summaries_.back().rows = static_cast<int>(rows > rows_at_begin_ ? rows - rows_at_begin_ : 0);
  }
  if (!std::exchange(ended_by_itself_, false) || index_ + 1 >= count()) {
    EndJob();
    return;
  }
  // One pace wait, as between two pages.
  wait_timer_->SetInterval(view_.Pace() * 1000);
  wait_timer_->SetEnabled(true);
}

void SearchJob::BeginNext() {
  ++index_;
  const JournalJobSearch& next = setup_.searches[index_];
  view_.SetPortalText(next.portal);
  view_.SetKeyword(next.keyword);
  view_.SetStartPage(1);
  first_page_ = 1;
  rows_at_begin_ = session_.results().RowCount();
  summaries_.push_back({});
  if (observer_) observer_->JobSearchBegun(index_, count());
  // Over the table as it is: its rows are the job's. The journal holds this
  // search's start already.
  session_.controller().ResumeSearch(0, false, {});
  if (!session_.IsRunning() && running_ && !Waiting()) {
    if (JournalRecorder* recorder = session_.journal_recorder()) recorder->EndJob();
    EndJob();
  }
}

void SearchJob::EndJob() {
  if (!running_) return;
  running_ = false;
  if (observer_) observer_->JobEnded();
}

}  // namespace quorvana
