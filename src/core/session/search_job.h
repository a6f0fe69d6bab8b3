// SearchJob: an ordered list of searches run as one crawl.
//
// For each search of the list in turn (the caller puts them in keyword
// order, each keyword over the chosen portals), the session crawls result
// pages from the first page to the end of the results or to the page limit,
// exactly as a single search runs. When a search ends by itself (the end of
// the results or the page limit), the next begins after one pace wait, on a
// timer of the session's timer factory; a Stop, a failed row or a stuck crawl
// ends the job. A blocked page pauses the job with its search.
//
// The job's first search starts as Search does (clearing the table); the
// later ones go on over the table, so it holds the rows of the whole job. The
// journal records the job with its first search and each next search as it
// begins, so that a resumed job goes on at the search, page and link it
// stood at. A job of one search is a single search, journal and all.
//
// Between searches only the small per-search summary is kept.
// UI thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/crawl_timer.h"
#include "crawl/crawl_controller.h"
#include "crawl/search_bar_view.h"
#include "journal/crawl_journal.h"
#include "session/crawl_session.h"

namespace quorvana {

struct SearchJobSetup {
  // The journal lists a job's searches in one record, which must stay far
  // below the journal's largest.
  static constexpr std::size_t kMaxSearches = 100000;

  std::vector<JournalJobSearch> searches;  // in job order; GBK
  int first_page = 1;                      // of the first search; later ones start at 1
  int page_limit = 0;                      // result pages per search; 0: to the end
};

// What one search of the job gave, counted while it ran.
struct SearchSummary {
  int rows = 0;
  int blocks = 0;   // pages the portal refused
  int skipped = 0;  // contact pages passed over: known, not a web address, or given up
  // Ran, at least in part, before the job was resumed: its blocks and
  // skipped pages are counted only from the resume on (its rows in full).
  bool resumed = false;
};

class SearchJobObserver {
 public:
  virtual ~SearchJobObserver() = default;
  // Search `index` (0-based) of `count` is about to load its first page (or
  // its place, when resumed).
  virtual void JobSearchBegun(int index, int count) {}
  // The job ended: its last search ended, or it was stopped.
  virtual void JobEnded() {}
};

class SearchJob final : private CrawlObserver {
 public:
  // The name of the wait timer asked of the factory.
  static constexpr const char* kWaitTimerName = "jobWait";

  // Registers on the session's controller: make it before the followers
  // that must not hear of a page the page limit refuses.
  SearchJob(CrawlSession& session, SearchBarView& view, CrawlTimerFactory& timers,
            SearchJobSetup setup);
  ~SearchJob() override;
  SearchJob(const SearchJob&) = delete;
  SearchJob& operator=(const SearchJob&) = delete;

  void SetObserver(SearchJobObserver* observer) { observer_ = observer; }

  // The first search, as Search. Returns whether it runs.
  bool Start();
  // Goes on with the interrupted job (or single search) of the journal, whose
  // searches must be this job's. Returns whether it runs.
  bool Resume(const JournalContents& contents);
  // Stop: ends the search running (as "终止") or the wait between two.
  void RequestStop();

  // From Start or Resume until the job ends; also during the wait.
  bool IsRunning() const { return running_; }
  bool Waiting() const { return wait_timer_->Enabled(); }
  int index() const { return index_; }
  int count() const { return static_cast<int>(setup_.searches.size()); }
  const JournalJobSearch& search(int i) const { return setup_.searches[i]; }
  // One per search begun so far.
  const std::vector<SearchSummary>& summaries() const { return summaries_; }

 private:
  // CrawlObserver.
  void SearchStarted() override;
  void SearchResumed() override;
  void ResultPageLoading(int page) override;
  void ContactPageSkipped(const std::string& url, int index) override;
  void ContactPageKnown(const std::string& url, int index) override;
  void PageGivenUp(const std::string& url, int waited_ms) override;
  void ResultsEnded(int first_empty_page) override;
  void PageBlocked(const std::string& url, int http_status, const std::string& marker) override;
  void SearchFinished() override;

  // The search ending now ended by itself: the next one follows.
  void EndedByItself();
  void BeginNext();
  void EndJob();

  CrawlSession& session_;
  SearchBarView& view_;
  const SearchJobSetup setup_;
  std::unique_ptr<CrawlTimer> wait_timer_;
  SearchJobObserver* observer_ = nullptr;
  std::vector<SearchSummary> summaries_;
  int index_ = 0;
  int first_page_ = 1;  // of the search running
  std::size_t rows_at_begin_ = 0;
  bool ended_by_itself_ = false;
  bool running_ = false;
};

}  // namespace quorvana
