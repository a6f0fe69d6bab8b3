// CrawlController: walks a portal's result pages and the contact pages listed
// on them, one page per poll, at the user's pace.
//
// A crawl is a chain of steps. A step starts a page load in the page host and
// arms a poll timer; a later tick of that timer finds the page loaded, runs a
// reader (HarvestLinks for a result page, ReadContactPage for a contact page)
// and then ContinueCrawl, which starts the next step. A step that starts
// another one calls it directly: the other step runs at once, nested, to its
// end. Nothing blocks and nothing runs on another
// thread: the owner calls PollResultPage / PollContactPage from its timers' ticks and
// StartSearch / RequestStop from the Search and Stop buttons, all
// on the UI thread.
//
// The controller owns the crawl state and no real timer. Everything outside
// comes in through the constructor: the page host, the three timers (the
// result-page poll, the contact-page poll and the autosave timer, which is
// only armed and disarmed here), the search bar, the results table, the portal
// hosts and the settings writer. The owner creates the timers disabled with
// 8000, 8000 and 600000 ms; the contact-page poll keeps its 8000 ms until its
// first tick that finds a document, later polls use the pace.
//
// The portal is taken from the portal box when Search starts and serves every
// step and reader of that crawl; the box's text matters again at the next
// Search. Contact-page addresses come from the pages being crawled, so only
// http: and https: ones are loaded; any other entry of the queue is passed
// over like a page that gave no record.
//
// The controller keeps the search's lifecycle and the walk of the queue; the
// rules of a single page are units of their own: how long a page is waited
// for (crawl/page_wait.h), whether it is a portal's refusal
// (crawl/block_check.h) and where the results end (crawl/empty_page_run.h).
//
// Where the results end: K result pages in a row that queue nothing (K set by
// SetEndAfterEmptyPages) end the search as Stop would, and the start page
// saved is the first of them, where the next search should begin.
//
// A refused page (an HTTP refusal status, or a verification page that gives
// nothing to read) pauses the crawl where it stands: the polls stop, the
// page, queue and cursor stay, nothing is told as read (so the journal keeps
// the place), and ContinueAfterBlock loads the same page again. A blocked
// page counts neither as an empty result page nor as a contact page without
// a row.
//
// Both polls end the same way (EndPoll): read the page or pass it over, check
// a page that gave nothing for a block, tell the observers, go on. Errors:
// Navigate errors are swallowed by the steps. An error from a reader, or from
// any step it started (SaveSettings in FinishSearch included), is caught
// there, and the crawl goes on by its error path; an error from that
// continuation leaves the poll for the owner's error dialog.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/crawl_timer.h"
#include "base/listener_list.h"
#include "crawl/empty_page_run.h"
#include "crawl/page_host.h"
#include "crawl/page_wait.h"
#include "crawl/search_bar_view.h"
#include "portals/link_queue.h"
#include "portals/portal_hosts.h"
#include "portals/portal_profile.h"
#include "results/company_record.h"
#include "results/results_table.h"
#include "text/gbk_text.h"

namespace quorvana {

// The crawl state. Texts are GBK. The record count lives in the results table
// and the document-complete mark in the page host; the current page number is
// the start-page box.
struct CrawlState {
  // The portal of the running (or last) search; null before the first Search.
  const Portal* portal = nullptr;
  std::string keyword;  // as searched; the box may change during the crawl
  std::string search_base;
  std::string search_suffix;
  int max_page = 0;
  std::string current_url;  // the address last sent to Navigate
  int link_cursor = 0;      // index of the next link_queue entry to load
  PageWait page_wait;       // the wait for the page being loaded
  bool stop_requested = false;
  LinkQueue link_queue;
  text::PageLines page_text;
};

// How a page was read, for the observers.
struct PageOutcome {
  // Done waiting without the document completing: read after kStalledTicks
  // ticks, given up, or passed over by a Stop.
  bool timed_out = false;
  // The reader (or a step after it) failed; the crawl went on by its error
  // path.
  bool reader_failed = false;
};

// Progress of a crawl: the headless crawl's progress lines, its page limit,
// and anything else that follows a crawl. Called from inside the steps, in
// the order the observers were added. The crawl's position at each event is
// CrawlController::Position().
class CrawlObserver {
 public:
  virtual ~CrawlObserver() = default;
  // Search was accepted: the table is cleared, the first result page is next.
  virtual void SearchStarted() {}
  // Before result page `page` is requested. An observer that calls
  // RequestStop here finishes the search at once, without loading that page;
  // the observers after it are not told of a page that will not load.
  virtual void ResultPageLoading(int page) {}
  // Result page `page` was read: the link queue now holds `links_queued`
  // entries.
  virtual void ResultPageRead(int page, int links_queued, const PageOutcome& outcome) {}
  // Before the contact page at `index` (0-based) of a queue of `queue_size`
  // entries is requested.
  virtual void ContactPageLoading(const std::string& url, int index, int queue_size) {}
  // A queue entry that is not a web address, passed over unloaded.
  virtual void ContactPageSkipped(const std::string& url, int index) {}
  // The contact page was read; `row_appended` when it gave a row.
  virtual void ContactPageRead(const std::string& url, bool row_appended,
                               const PageOutcome& outcome) {}
  // The search has ended (after the settings file was written, if it was).
  virtual void SearchFinished() {}
  // A crawl was resumed over a table already filled (instead of
  // SearchStarted): the page or queue entry it stood at is next.
  virtual void SearchResumed() {}
  // A queue entry of a company known from earlier crawls, passed over
  // unloaded and without a pace wait.
  virtual void ContactPageKnown(const std::string& url, int index) {}
  // The page at `url` brought no document within the wait limit and was
  // given up; the crawl goes on as after a page without a row.
  virtual void PageGivenUp(const std::string& url, int waited_ms) {}
  // The last of the empty result pages that end a search was read: the
  // results end before `first_empty_page`, which becomes the start page.
  // SearchFinished follows.
  virtual void ResultsEnded(int first_empty_page) {}
  // The page at `url` was a portal's refusal: HTTP `http_status` (403, 429,
  // 503; else the page's status, 0 when unknown) or a verification page
  // carrying `marker` (GBK; empty for a status). The crawl is paused.
  virtual void PageBlocked(const std::string& url, int http_status, const std::string& marker) {}
};

// Where a crawl stands, enough to resume it: portal and keyword of the
// search, the result page being read, and the next entry of its link queue.
struct CrawlPosition {
  const Portal* portal = nullptr;         // null before the first Search
  std::string keyword;                    // GBK, as searched
  int page = 0;                           // the result page being read
  int link_cursor = 0;                    // index of the next queue entry to load
  const LinkQueue* link_queue = nullptr;  // the current result page's links
};

// The two readers, replaceable so that the controller can be tested apart
// from the portals' page rules. The defaults are HarvestLoadedPage and
// ReadLoadedContactPage.
struct CrawlReaders {
  using Harvest = std::function<void(const Portal&, const PortalHosts&, PageHost&, LinkQueue&)>;
  using ReadContact = std::function<std::optional<CompanyRecord>(
      const Portal&, PageHost&, const std::string& current_url, text::PageLines& page_text)>;

  Harvest harvest;
  ReadContact read_contact;
};

class CrawlController {
 public:
  static constexpr int kFirstContactPollMs = 8000;
  static constexpr int kStalledTicks = PageWait::kStalledTicks;
  static constexpr int kGiveUpMs = PageWait::kGiveUpMs;
  static constexpr int kDefaultEndAfterEmptyPages = EmptyPageRun::kDefaultEndAfter;

  enum class PageKind { kResultPage, kContactPage };

  // Every reference must outlive the controller. `save_settings` writes the
  // settings file from the search bar and throws Error when it cannot.
  CrawlController(PageHost& page_host, CrawlTimer& result_poll, CrawlTimer& contact_poll,
                  CrawlTimer& autosave_timer, SearchBarView& view, ResultsTable& results,
                  PortalHosts hosts, std::function<void()> save_settings,
                  CrawlReaders readers = {});
  CrawlController(const CrawlController&) = delete;
  CrawlController& operator=(const CrawlController&) = delete;

  // Observers are told in the order they were added; one must be removed
  // before it is destroyed, or outlive the controller. Adding and removing
  // while being told is safe (base/listener_list.h).
  void AddObserver(CrawlObserver* observer) { observers_.Add(observer); }
  void RemoveObserver(CrawlObserver* observer) { observers_.Remove(observer); }

  // Search ("搜索"): starts a crawl at the start page, or shows a message when
  // the start page is above the highest page. Nothing for a box text that
  // names no searchable portal.
  void StartSearch();
  // Goes on with an interrupted crawl over the rows already in the table:
  // the portal, keyword, pace and result page come from the search bar as
  // for Search, and the crawl continues at entry `cursor` of `queue`, that
  // page's link queue, or loads the page itself when `queue_read` is false.
  // The table is not cleared; RecordCount becomes its row count. Refused like
  // Search (nothing, or the message) when the search bar does not allow it.
  void ResumeSearch(int cursor, bool queue_read, const std::vector<std::string>& queue);
  // Contact pages for which `known` is true are passed over unloaded (told
  // as ContactPageKnown). Empty: every page is loaded.
  void SetKnownCompanyFilter(std::function<bool(const std::string& url)> known) {
    known_filter_ = std::move(known);
  }

  // K empty result pages in a row end the search; 0 walks on as long as the
  // portal answers.
  void SetEndAfterEmptyPages(int pages) { empty_run_.SetEndAfter(pages); }
  int EndAfterEmptyPages() const { return empty_run_.end_after(); }

  // Whether the running crawl is paused on a blocked page.
  bool IsPaused() const { return paused_; }
  // Loads the blocked page again and goes on with the crawl. Nothing unless
  // paused.
  void ContinueAfterBlock();

  // Stop ("终止"): asks the running crawl to finish at its next ContinueCrawl,
  // or at the next poll tick when the page awaited is not complete by then.
  // Nothing unless a search is running. A paused crawl finishes at once.
  void RequestStop();

  // The steps.
  void LoadResultPage();
  void LoadNextContactPage();
  void FinishSearch();

  // The polls, one call per tick of the result-page and contact-page polls.
  void PollResultPage();
  void PollContactPage();

  // What a reader runs last: the next contact page, the next result page, or
  // FinishSearch when a stop was asked for.
  void ContinueCrawl(PageKind after);

  const CrawlState& State() const { return state_; }
  CrawlPosition Position() const;
  // From an accepted Search until Stop is accepted or the search finishes.
  bool IsRunning() const { return running_; }

 private:
  int PaceMs() const;
  void ArmAutosave();
  // What Search and its resumption share: whether a search may start, and
  // if so its portal and addresses taken over; false changes nothing.
  bool TakeSearch();
  // The buttons and status of a running search.
  void ShowSearching();
  // The start of a poll tick, common to both polls: the page wait's verdict
  // once the page is done waiting, with `timer` disarmed; none while it
  // waits on (the timer re-armed as the wait needs).
  std::optional<PageWait::Verdict> WaitTick(CrawlTimer& timer);
  // The shared end of both polls once the page is done waiting. `read` runs
  // the page's reader and returns whether the page gave nothing; `tell`
  // tells the observers that the page was read, with its outcome.
  void EndPoll(PageKind kind, PageWait::Verdict verdict, const std::function<bool()>& read,
               const std::function<void(const PageOutcome&)>& tell);
  // The portal's block marker that the current page carries; empty when none
  // (or when the page has no body to look at).
  std::string PageBlockMarker();
  // Pauses on the current page (or finishes, when Stop was asked for).
  void PauseOnBlock(PageKind kind, int http_status, const std::string& marker);
  // Counts a read result page that queued `queued` links; true when that
  // ended the search.
  bool EndOfResults(int page, int queued);
  // FinishSearch with `status` as the last status text.
  void EndSearch(const std::string& status);

  PageHost& page_host_;
  CrawlTimer& result_poll_;
  CrawlTimer& contact_poll_;
  CrawlTimer& autosave_timer_;
  SearchBarView& view_;
  ResultsTable& results_;
  const PortalHosts hosts_;
  std::function<void()> save_settings_;
  CrawlReaders readers_;
  ListenerList<CrawlObserver> observers_;
  CrawlState state_;
  bool running_ = false;
  std::function<bool(const std::string&)> known_filter_;
  EmptyPageRun empty_run_;
  bool paused_ = false;
  PageKind blocked_kind_ = PageKind::kResultPage;
};

}  // namespace quorvana
