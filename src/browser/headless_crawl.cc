/*
 * Runs one crawl without a window by building a CrawlSession and a SearchJob on a headless search
 * bar and sending their events to two streams: rows as autosave lines, progress as UTF-8 text. It
 * is its own timer factory, so every session and job tick passes through Tick, which catches
 * errors and ends a crawl that no poll, pause or job wait can advance. Start begins or resumes the
 * job; the job's end, a refused start, an exhausted block or a stuck tick all reach End, which
 * takes effect once and emits ended().
 */
#include "browser/headless_crawl.h"

#include <ostream>

#include "browser/crawl_guard.h"
#include "browser/qt_crawl_timer.h"
#include "session/autosaver.h"
#include "session/crawl_log.h"
#include "text/encoding.h"

namespace quorvana::browser {

HeadlessCrawl::HeadlessCrawl(PageHost& page_host, const HeadlessCrawlSetup& setup,
                             std::ostream& rows, std::ostream& progress, QObject* parent)
    : QObject(parent),
      setup_(setup),
      rows_(rows),
      progress_(progress),
      view_([this](const std::string& message) {
        // The bar's messages are GBK; each becomes one UTF-8 progress line.
        progress_ << text::GbkToUtf8(message) << std::endl;
      }) {
  CrawlSessionSetup session_setup{setup_.hosts, setup_.data_folder, setup_.save_settings};
  session_setup.journal = true;
  session_setup.page_limit = setup_.pages;
  session_setup.origin = setup_.origin;
  // Journal, folder and log errors are reported and the crawl goes on without that part.
  session_setup.on_journal_error = [this](const std::string& message) {
    progress_ << "error: crawl journal: " << text::GbkToUtf8(message)
              << "; rows are no longer journaled" << std::endl;
  };
  session_setup.on_directory_error = [this](const std::string& message) {
    progress_ << "error: " << text::GbkToUtf8(message) << "; the crawl goes on" << std::endl;
  };
  session_setup.on_journal_set_aside = [this](const std::string& list) {
    progress_ << "the rows of an earlier interrupted crawl are kept in " << text::GbkToUtf8(list)
              << std::endl;
  };
  session_setup.log.path = setup_.log_path;
  session_setup.log.on_error = [this](const std::string& message) {
    progress_ << "error: crawl log: " << text::GbkToUtf8(message) << "; pages are no longer logged"
              << std::endl;
  };
  session_setup.pace_jitter = setup_.pace_jitter;
  // The session gets this object as its timer factory, so its polls tick through Tick.
  session_ = std::make_unique<CrawlSession>(page_host, static_cast<CrawlTimerFactory&>(*this),
                                            view_, cursor_, std::move(session_setup));
  session_->SetNewOnly(setup_.new_only);
  session_->SetEndAfterEmptyPages(setup_.end_after_empty_pages);
  block_retry_.setSingleShot(true);
  connect(&block_retry_, &QTimer::timeout, this, [this] {
    // A retry that fires after the crawl ended does nothing.
    if (outcome_ != Outcome::kRunning) return;
    CrawlGuard(progress_, [this] { session_->ContinueAfterBlock(); });
  });
  view_.SetPortalText(setup_.portal);
  view_.SetKeyword(setup_.keyword);
  view_.SetStartPage(setup_.start_page);
  view_.SetPace(setup_.pace);
  SearchJobSetup job{setup_.searches, setup_.start_page, setup_.pages};
  // No job list: a job of the one search given by portal and keyword.
  if (job.searches.empty()) job.searches.push_back({setup_.portal, setup_.keyword});
  // The job and its page limit come first: a page it refuses is not reported as loading.
  job_ = std::make_unique<SearchJob>(*session_, view_, static_cast<CrawlTimerFactory&>(*this),
                                     std::move(job));
  job_->SetObserver(this);
  session_->controller().AddObserver(this);
  session_->results().AddListener(this);
  // The autosave timer is never armed: the autosave box of this search bar stays off.
}

// Listeners are removed before the session goes, and the job is destroyed while the session it
// works on still exists.
HeadlessCrawl::~HeadlessCrawl() {
  session_->controller().RemoveObserver(this);
  session_->results().RemoveListener(this);
  job_.reset();
}

std::unique_ptr<CrawlTimer> HeadlessCrawl::MakeTimer(const std::string& name, int interval_ms,
                                                     std::function<void()> on_tick) {
  auto timer = std::make_unique<QtCrawlTimer>(QString::fromStdString(name), interval_ms);
  timer->OnTick([this, on_tick = std::move(on_tick)] { Tick(on_tick); });
  return timer;
}

void HeadlessCrawl::Start() {
  CrawlGuard(progress_, [this] {
    if (setup_.resume) {
      progress_ << "resume: " << setup_.resume->rows.size() << " rows, page " << setup_.resume->page
                << ", entry " << setup_.resume->cursor + 1 << std::endl;
      job_->Resume(*setup_.resume);
    } else {
      job_->Start();
    }
  });
  // A refused Search leaves the controller idle.
  if (outcome_ == Outcome::kRunning && !session_->IsRunning() && !job_->Waiting()) {
    End(Outcome::kRefused);
  }
}

void HeadlessCrawl::Stop() {
  CrawlGuard(progress_, [this] { job_->RequestStop(); });
}

void HeadlessCrawl::Tick(const std::function<void()>& on_tick) {
  CrawlGuard(progress_, on_tick);
  // A crawl paused on a blocked page waits for its retry, not for a poll.
  if (outcome_ == Outcome::kRunning && !session_->PollArmed() && !session_->IsPaused() &&
      !job_->Waiting()) {
    progress_ << "error: the crawl cannot go on after that error" << std::endl;
    End(Outcome::kStuck);
  }
}

void HeadlessCrawl::ResultPageLoading(int page) { progress_ << "page " << page << std::endl; }

void HeadlessCrawl::ContactPageLoading(const std::string& url, int index, int queue_size) {
  progress_ << "contact " << index + 1 << "/" << queue_size << " " << text::GbkToUtf8(url)
            << std::endl;
}

void HeadlessCrawl::ContactPageKnown(const std::string& url, int index) {
  progress_ << "known " << index + 1 << "/" << session_->controller().State().link_queue.Count()
            << " " << text::GbkToUtf8(url) << std::endl;
}

void HeadlessCrawl::PageGivenUp(const std::string& url, int waited_ms) {
  progress_ << "given up after " << waited_ms / 1000
            << " s without a document: " << text::GbkToUtf8(url) << std::endl;
}

// Any page read ends the current block, so the next block starts its retries from one.
void HeadlessCrawl::ResultPageRead(int, int, const PageOutcome&) { block_retries_used_ = 0; }

void HeadlessCrawl::ContactPageRead(const std::string&, bool, const PageOutcome&) {
  block_retries_used_ = 0;
}

void HeadlessCrawl::ResultsEnded(int first_empty_page) {
  progress_ << "results ended: no company listed from page " << first_empty_page << " on"
            << std::endl;
}

void HeadlessCrawl::PageBlocked(const std::string& url, int http_status,
                                const std::string& marker) {
  progress_ << "blocked: " << text::GbkToUtf8(url) << " (";
  if (marker.empty()) {
    progress_ << "HTTP " << http_status;
  } else {
    progress_ << "verification page: " << text::GbkToUtf8(marker);
  }
  progress_ << ")" << std::endl;
  if (block_retries_used_ < setup_.block_retries) {
    // The pace, doubled for every retry of the same block.
    long long wait_s = setup_.pace;
    // With pace 8 and three retries the waits are 8, 16 and 32 s; doubling stops once the cap is
    // reached, and an overshoot, such as 1024 after seven doublings of 8, is cut to 600.
    for (int i = 0; i < block_retries_used_ && wait_s < kMaxBlockWaitS; ++i) wait_s *= 2;
    if (wait_s > kMaxBlockWaitS) wait_s = kMaxBlockWaitS;
    ++block_retries_used_;
    progress_ << "retry " << block_retries_used_ << "/" << setup_.block_retries << " in " << wait_s
              << " s" << std::endl;
    // At most 600 s, the wait fits an int in milliseconds.
    block_retry_.start(static_cast<int>(wait_s * 1000));
    return;
  }
  progress_ << "stopped at the blocked page " << text::GbkToUtf8(url)
            << "; the crawl journal keeps it: crawl --resume goes on from there" << std::endl;
  progress_ << "rows: " << rows_written_ << std::endl;
  End(Outcome::kBlocked);
}

void HeadlessCrawl::JobLine(const std::string& line) {
  progress_ << line << std::endl;
  if (CrawlLog* log = session_->crawl_log()) log->JobEvent(line);
}

void HeadlessCrawl::JobSearchBegun(int index, int count) {
  // A single search gets no search lines.
  if (count < 2) return;
  const JournalJobSearch& search = job_->search(index);
  JobLine("search " + std::to_string(index + 1) + "/" + std::to_string(count) + ": " +
          text::GbkToUtf8(search.portal) + " " + text::GbkToUtf8(search.keyword));
}

void HeadlessCrawl::JobEnded() {
  if (job_->count() > 1) {
    SearchSummary total;
    const std::vector<SearchSummary>& summaries = job_->summaries();
    // The summaries may be fewer than count(), which the total's "<k> of <n> searches" reports.
    for (std::size_t i = 0; i < summaries.size(); ++i) {
      const SearchSummary& summary = summaries[i];
      const JournalJobSearch& search = job_->search(static_cast<int>(i));
      std::string line = "search " + std::to_string(i + 1) + "/" + std::to_string(job_->count()) +
                         ": " + text::GbkToUtf8(search.portal) + " " +
                         text::GbkToUtf8(search.keyword) + ": ";
      line += std::to_string(summary.rows) + " rows, " + std::to_string(summary.blocks) +
              " blocks, " + std::to_string(summary.skipped) + " skipped pages";
      if (summary.resumed) line += " (blocks and skipped pages since the resume)";
      JobLine(line);
      total.blocks += summary.blocks;
      total.skipped += summary.skipped;
    }
    // The total's rows come from the results table, while blocks and skipped pages are summed from
    // the summaries.
    JobLine("total: " + std::to_string(session_->results().RowCount()) + " rows, " +
            std::to_string(total.blocks) + " blocks, " + std::to_string(total.skipped) +
            " skipped pages in " + std::to_string(summaries.size()) + " of " +
            std::to_string(job_->count()) + " searches");
  }
  progress_ << "rows: " << rows_written_ << std::endl;
  if (setup_.new_only) progress_ << "known skipped: " << session_->KnownSkipped() << std::endl;
  // A failed row write turns the job's normal end into kOutputFailed.
  End(output_failed_ ? Outcome::kOutputFailed : Outcome::kFinished);
}

void HeadlessCrawl::RowAppended(std::size_t row, int) {
  if (output_failed_) return;
  // CR LF ends each row; the flush hands it on before the next page is read.
  rows_ << AutosaveLine(session_->results().Row(row)) << "\r\n";
  rows_.flush();
  if (rows_) {
    ++rows_written_;
    return;
  }
  // Reading on would only lose more rows: stop, keep what was written.
  output_failed_ = true;
  progress_ << "error: cannot write row " << row + 1 << "; stopping the crawl" << std::endl;
  // The session is asked to stop instead of ending here; the outcome kOutputFailed is set when the
  // job ends.
  session_->RequestStop();
}

void HeadlessCrawl::End(Outcome outcome) {
  // Only the first call takes effect, so ended() is emitted once whichever path ends the crawl.
  if (outcome_ != Outcome::kRunning) return;
  outcome_ = outcome;
  // Both polls and the retry timer are silenced so no tick reaches the session after the end.
  session_->result_poll().SetEnabled(false);
  session_->contact_poll().SetEnabled(false);
  block_retry_.stop();
  emit ended();
}

}  // namespace quorvana::browser
