// A crawl without a window: the window's crawl session over a page host, Qt
// timers and a headless search bar, for quorvana-cli crawl.
//
// Every row is written the moment it is appended, as its autosave line (the
// nine GBK fields joined by ";", CR LF) and flushed, so rows already read
// survive a Stop, a Ctrl-C or a crash. Progress goes to `progress` in UTF-8:
// "page <n>", "contact <i>/<n> <address>", "given up after <s> s without a
// document: <address>", "rows: <n>". The crawl reads
// `pages` result pages from the start page, then stops itself as "终止"
// would, just before the next result page would load.
//
// The row writer and the progress printer listen to the session's table and
// controller like any other follower. Every tick runs through CrawlGuard: an error is printed and
// the crawl goes on, as behind the window's error dialog. If an error leaves no poll armed the
// crawl could never end, so it ends there as stuck. ended() is emitted once, on the UI thread,
// whatever the outcome. The settings file is written at the end only when `save_settings` is set:
// batch runs must not replace the window's last search. Like the window's, the crawl keeps the
// crawl journal and the known companies in the data folder; "known <i>/<n> <address>" tells a
// known company passed over, and "known skipped: <n>" ends a crawl with `new_only`.
//
// A job of several searches (`searches`) runs them in turn, each with the page limit, telling
// "search <i>/<n>: <portal> <keyword>" as each begins; at its end one line per search and a
// total ("search <i>/<n>: <portal> <keyword>: <r> rows, <b> blocks, <s> skipped pages", "total:
// ..."), also into the crawl log.
//
// "results ended: no company listed from page <p> on" tells that empty result pages ended the
// crawl. A blocked page (a portal's refusal or verification page) is told as "blocked: <address>
// (HTTP <s> | verification page: <marker>)"; then the crawl either ends as kBlocked at once,
// leaving the crawl journal at that page for --resume, or, with `block_retries` > 0, loads the
// page again after a wait that starts at the pace and doubles up to kMaxBlockWaitS, and ends as
// kBlocked when the retries of one block are used up.
#pragma once

#include <QObject>
#include <QTimer>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crawl/crawl_controller.h"
#include "crawl/page_host.h"
#include "journal/crawl_journal.h"
#include "portals/portal_hosts.h"
#include "results/results_table.h"
#include "session/crawl_session.h"
#include "session/headless_search_bar.h"
#include "session/search_job.h"

namespace quorvana::browser {

struct HeadlessCrawlSetup {
  std::string data_folder;  // ends in "/"; holds the settings file
  PortalHosts hosts;
  std::string portal;   // GBK, one of the searchable portals' names
  std::string keyword;  // GBK
  // A job: the searches in order, `portal` and `keyword` unused. Empty: the
  // one search of `portal` and `keyword`.
  std::vector<JournalJobSearch> searches;
  int start_page = 1;  // of the first search
  int pace = 8;        // seconds
  int pages = 1;       // result pages to read per search, from its start page on
  bool save_settings = false;
  // Pass over the contact pages of companies known from earlier crawls.
  bool new_only = false;
  // Each pace wait longer by a random 0-50 %.
  bool pace_jitter = false;
  // The crawl log; empty: none.
  std::string log_path;
  // Recorded in the crawl journal: "demo" or "cli".
  std::string origin = "cli";
  // Go on with this interrupted crawl instead of starting one: its rows go
  // out first, then the crawl continues where it stood.
  std::optional<JournalContents> resume;
  // Empty result pages in a row that end the crawl; 0: never.
  int end_after_empty_pages = CrawlController::kDefaultEndAfterEmptyPages;
  // Loads of a blocked page again before the crawl ends as blocked; 0: end at once.
  int block_retries = 0;
};

class HeadlessCrawl final : public QObject,
                            private CrawlTimerFactory,
                            private CrawlObserver,
                            private ResultsListener,
                            private SearchJobObserver {
  Q_OBJECT

 public:
  enum class Outcome {
    kRunning,
    kFinished,      // the crawl ended by itself, by the page limit or by Stop
    kRefused,       // Search did not start (its message was printed)
    kOutputFailed,  // a row could not be written; the crawl was stopped
    kStuck,         // an error left the crawl unable to go on
    kBlocked,       // the portal refused a page; the journal stands at that page
  };
  // The longest wait before a blocked page is loaded again.
  static constexpr int kMaxBlockWaitS = 600;

  // `page_host`, `rows` and `progress` must outlive the crawl.
  HeadlessCrawl(PageHost& page_host, const HeadlessCrawlSetup& setup, std::ostream& rows,
                std::ostream& progress, QObject* parent = nullptr);
  ~HeadlessCrawl() override;

  // Search ("搜索"). Call from the running event loop.
  void Start();
  // Stop ("终止"): the page being read is finished, then the crawl ends.
  void Stop();

  Outcome outcome() const { return outcome_; }
  int rows_written() const { return rows_written_; }
  // Every row read, including any whose write failed.
  const ResultsTable& results() const { return session_->results(); }
  const CrawlController& controller() const { return session_->controller(); }
  // Null without a log path.
  CrawlLog* crawl_log() { return session_->crawl_log(); }

 signals:
  void ended();

 private:
  class NoBusyCursor final : public BusyCursor {
    void SetBusy(bool) override {}
  };

  // CrawlTimerFactory: Qt timers whose ticks run through Tick.
  std::unique_ptr<CrawlTimer> MakeTimer(const std::string& name, int interval_ms,
                                        std::function<void()> on_tick) override;
  // SearchJobObserver: the job's progress and summary lines; its end ends the crawl.
  void JobSearchBegun(int index, int count) override;
  void JobEnded() override;
  // CrawlObserver: the progress lines.
  void ResultPageLoading(int page) override;
  void ContactPageLoading(const std::string& url, int index, int queue_size) override;
  void ContactPageKnown(const std::string& url, int index) override;
  void PageGivenUp(const std::string& url, int waited_ms) override;
  void ResultPageRead(int page, int links_queued, const PageOutcome& outcome) override;
  void ContactPageRead(const std::string& url, bool row_appended,
                       const PageOutcome& outcome) override;
  void ResultsEnded(int first_empty_page) override;
  void PageBlocked(const std::string& url, int http_status, const std::string& marker) override;
  // ResultsListener: the row writer.
  void RowAppended(std::size_t row, int record_count) override;

  void Tick(const std::function<void()>& on_tick);
  // A progress line that also goes into the crawl log.
  void JobLine(const std::string& line);
  void End(Outcome outcome);

  const HeadlessCrawlSetup setup_;
  std::ostream& rows_;
  std::ostream& progress_;
  HeadlessSearchBar view_;
  NoBusyCursor cursor_;
  std::unique_ptr<CrawlSession> session_;
  std::unique_ptr<SearchJob> job_;
  Outcome outcome_ = Outcome::kRunning;
  bool output_failed_ = false;
  int rows_written_ = 0;
  // Retries spent on the current block; a page read ends the block.
  int block_retries_used_ = 0;
  QTimer block_retry_;
};

}  // namespace quorvana::browser
