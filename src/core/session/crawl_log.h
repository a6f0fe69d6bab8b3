// CrawlLog: "crawl.log", one line per page of a crawl, for the user who
// wants to know what a search did while nobody watched.
//
// A follower of the session's controller (added after the journal recorder).
// Each page gets exactly one line when its fate is known: read (with its
// links queued, or the row it gave by company name, or why it gave none),
// passed over for an HTTP error, a stop or no document, failed in its
// reader, or skipped unloaded (a known company, not a web address). Search
// start and end get a line each, and so do the browser's page events
// (dialogs answered, popups refused) and blocked pages and the end of the
// results as other parts of the crawl report them.
//
// Lines are UTF-8, tab-separated: local time, event, address, outcome,
// detail; text from pages has its tabs and line breaks made blanks, so a page
// cannot forge or split lines. The file rotates (io/log_file.h). A failing
// log must not stop a crawl: the first error goes to `on_error` and logging
// stops. Single-threaded.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "base/clock.h"
#include "crawl/crawl_controller.h"
#include "crawl/page_host.h"
#include "io/log_file.h"
#include "results/results_table.h"

namespace quorvana {

struct CrawlLogSetup {
  static constexpr const char* kFileName = "crawl.log";

  std::string path;
  std::size_t max_bytes = RotatingLogFile::kDefaultMaxBytes;
  int keep = RotatingLogFile::kDefaultKeep;
  // The time stamp of a line, local time "YYYY-MM-DD hh:mm:ss"; none: the
  // system's clock.
  const Clock* clock = nullptr;
  std::function<void(const std::string& message)> on_error;
};

class CrawlLog final : private CrawlObserver {
 public:
  // The references must outlive the log.
  CrawlLog(CrawlController& controller, const ResultsTable& table, PageHost& page_host,
           CrawlLogSetup setup);
  ~CrawlLog() override;
  CrawlLog(const CrawlLog&) = delete;
  CrawlLog& operator=(const CrawlLog&) = delete;

  // A page event of the browser (a dialog answered, a popup refused), in
  // UTF-8, logged against the address being crawled.
  void PageEvent(const std::string& what);
  // A line of a job of several searches (UTF-8): one begins, or the summary.
  void JobEvent(const std::string& what) { Write("job", {}, {}, what); }
  // The page at `url` (GBK) is a block or captcha page: the crawl pauses
  // without reading it, so its line says "blocked" here.
  void PageBlocked(const std::string& url, int http_status, const std::string& marker) override;
  // The portal ran out of results at `first_empty_page`.
  void ResultsEnded(int first_empty_page) override;

  // Since the search started or resumed: pages passed over unloaded (known
  // companies, addresses that are not web addresses) and pages blocked.
  int skipped() const { return skipped_; }
  int blocked() const { return blocked_; }
  const std::string& path() const { return file_.path(); }

 private:
  // CrawlObserver.
  void SearchStarted() override;
  void SearchResumed() override;
  void ResultPageLoading(int page) override;
  void ResultPageRead(int page, int links_queued, const PageOutcome& outcome) override;
  void ContactPageLoading(const std::string& url, int index, int queue_size) override;
  void ContactPageSkipped(const std::string& url, int index) override;
  void ContactPageKnown(const std::string& url, int index) override;
  void ContactPageRead(const std::string& url, bool row_appended,
                       const PageOutcome& outcome) override;
  void PageGivenUp(const std::string& url, int waited_ms) override;
  void SearchFinished() override;

  // The outcome column of a page read or passed over; `read` is set when
  // the page's reader ran.
  std::string Outcome(const std::string& url, const PageOutcome& outcome, bool& read);
  std::string QueueEvent(int index) const;
  // The line of a search starting or going on, the counts reset: portal,
  // keyword, then `where`.
  void SearchLine(const char* event, const std::string& where);
  // Fields are UTF-8; GBK ones converted by the caller.
  void Write(const std::string& event, const std::string& address_gbk, const std::string& outcome,
             const std::string& detail);

  CrawlController& controller_;
  const ResultsTable& table_;
  PageHost& page_host_;
  CrawlLogSetup setup_;
  RotatingLogFile file_;
  bool failed_ = false;
  int contact_index_ = 0;
  std::string given_up_url_;
  int given_up_ms_ = 0;
  bool reading_contact_ = false;
  int skipped_ = 0;
  int blocked_ = 0;
};

}  // namespace quorvana
