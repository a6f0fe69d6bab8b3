/*
 * Turns the controller's observer calls into log lines. The loading and give-up calls only note
 * state (the contact index, whether a contact page is loading, the address given up), and the
 * read, skipped, blocked and finish calls use that state to compose one line. Every line goes
 * through Write, which stops for good after its first failure.
 */
#include "session/crawl_log.h"

#include <exception>
#include <utility>

#include "portals/portal.h"
#include "text/encoding.h"

namespace quorvana {

namespace {

// Pages choose their texts: a tab or line break of theirs must not make a
// column or a line of ours.
std::string OneField(std::string text) {
  // Control bytes and DEL become blanks, so a tab cannot add a column and a CR or LF cannot split
  // a line; bytes from 0x80 up are kept for multibyte text.
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return text;
}

std::string Utf8(const std::string& gbk) { return text::GbkToUtf8(gbk); }

}  // namespace

CrawlLog::CrawlLog(CrawlController& controller, const ResultsTable& table, PageHost& page_host,
                   CrawlLogSetup setup)
    : controller_(controller),
      table_(table),
      page_host_(page_host),
      setup_(std::move(setup)),
      file_(setup_.path, setup_.max_bytes, setup_.keep) {
  // Write dereferences the clock without a check, so it must be set before any line.
  if (!setup_.clock) setup_.clock = &SystemClock();
  controller_.AddObserver(this);
}

CrawlLog::~CrawlLog() { controller_.RemoveObserver(this); }

void CrawlLog::Write(const std::string& event, const std::string& address_gbk,
                     const std::string& outcome, const std::string& detail) {
  // After one failure nothing more is written or reported: a full disk costs one message, not one
  // per page.
  if (failed_) return;
  try {
    file_.AppendLine(FormatLocalTime(setup_.clock->Now(), "%Y-%m-%d %H:%M:%S") + "\t" + event +
                     "\t" + OneField(Utf8(address_gbk)) + "\t" + OneField(outcome) + "\t" +
                     OneField(detail));
  } catch (const std::exception& e) {
    failed_ = true;
    if (setup_.on_error) setup_.on_error(e.what());
  }
}

void CrawlLog::SearchLine(const char* event, const std::string& where) {
  // The counts restart, so the finish line covers only this start or resume.
  skipped_ = 0;
  blocked_ = 0;
  const CrawlPosition position = controller_.Position();
  // Portal name and keyword are converted to UTF-8; `where` is ASCII. Portal P, keyword k, page 3
  // give P "k" from page 3; no portal leaves the name empty.
  Write(event, {}, {},
        Utf8((position.portal ? position.portal->name : std::string()) + " \"" + position.keyword +
             "\"") +
            where);
}

void CrawlLog::SearchStarted() {
  SearchLine("search started", " from page " + std::to_string(controller_.Position().page));
}

void CrawlLog::SearchResumed() {
  const CrawlPosition position = controller_.Position();
  // link_cursor counts from 0, the line from 1: cursor 4 shows as entry 5.
  SearchLine("search resumed", " at page " + std::to_string(position.page) + ", entry " +
                                   std::to_string(position.link_cursor + 1) + ", " +
                                   std::to_string(table_.RowCount()) + " rows");
}

void CrawlLog::SearchFinished() {
  Write("search finished", {}, {},
        std::to_string(table_.RowCount()) + " rows, " + std::to_string(skipped_) + " skipped, " +
            std::to_string(blocked_) + " blocked");
}

void CrawlLog::ResultPageLoading(int) {
  // A new load forgets an earlier give-up, so it cannot match a later read of the same address.
  given_up_url_.clear();
  reading_contact_ = false;
}

void CrawlLog::ContactPageLoading(const std::string&, int index, int) {
  given_up_url_.clear();
  contact_index_ = index;
  reading_contact_ = true;
}

void CrawlLog::PageGivenUp(const std::string& url, int waited_ms) {
  given_up_url_ = url;
  given_up_ms_ = waited_ms;
}

void CrawlLog::PageBlocked(const std::string& url, int http_status, const std::string& marker) {
  ++blocked_;
  // The crawl pauses here without reading the page, so this is its line;
  // going on loads it again, and that load gets a line of its own.
  std::string what = "blocked";
  if (http_status > 0) what += " (HTTP " + std::to_string(http_status) + ")";
  if (!marker.empty()) what += ": " + Utf8(marker);
  // A blocked contact page is named by its queue position, a blocked result page by the
  // controller's current page.
  const std::string event = reading_contact_
                                ? QueueEvent(contact_index_)
                                : "result page " + std::to_string(controller_.Position().page);
  Write(event, url, what, "paused");
}

void CrawlLog::ResultsEnded(int first_empty_page) {
  Write("results ended", {}, {}, "no companies from page " + std::to_string(first_empty_page));
}

void CrawlLog::PageEvent(const std::string& what) {
  Write("page event", controller_.State().current_url, what, {});
}

std::string CrawlLog::Outcome(const std::string& url, const PageOutcome& outcome, bool& read) {
  read = false;
  // Reported once, only for the address given up, then cleared; whole seconds, so 45900 ms gives
  // "given up after 45 s".
  if (!given_up_url_.empty() && given_up_url_ == url) {
    given_up_url_.clear();
    return "given up after " + std::to_string(given_up_ms_ / 1000) + " s without a document";
  }
  const int status = page_host_.HttpStatus();
  // Checked before the stop and the status, so a reader failure wins even on an error status.
  if (outcome.reader_failed) {
    read = true;
    return "reader failed";
  }
  if (outcome.timed_out && controller_.State().stop_requested) {
    // A page read complete after a Stop is still read; this one was not.
    return "stopped while loading";
  }
  if (status >= 400) return "HTTP " + std::to_string(status);
  read = true;
  std::string text = outcome.timed_out ? "timed out, read as it stood" : "loaded";
  // A status of 0 is unknown and adds nothing: a timed-out page with 200 reads "timed out, read as
  // it stood (HTTP 200)".
  if (status > 0) text += " (HTTP " + std::to_string(status) + ")";
  return text;
}

void CrawlLog::ResultPageRead(int page, int links_queued, const PageOutcome& outcome) {
  const std::string url = controller_.State().current_url;
  bool read = false;
  const std::string what = Outcome(url, outcome, read);
  Write("result page " + std::to_string(page), url, what,
        "links queued: " + std::to_string(links_queued));
}

// The index counts from 0 and the count is the queue's size now: index 2 of 10 gives "contact
// 3/10".
std::string CrawlLog::QueueEvent(int index) const {
  return "contact " + std::to_string(index + 1) + "/" +
         std::to_string(controller_.State().link_queue.Count());
}

void CrawlLog::ContactPageRead(const std::string& url, bool row_appended,
                               const PageOutcome& outcome) {
  bool read = false;
  const std::string what = Outcome(url, outcome, read);
  std::string detail;
  // The table only appends, so the new row is the last; the count check keeps Row from an empty
  // table.
  if (row_appended && table_.RowCount() > 0) {
    detail = "row: " + Utf8(table_.Row(table_.RowCount() - 1).company_name);
  } else if (outcome.reader_failed) {
    detail = "no row: the page could not be read";
  } else if (read) {
    detail = "no row: the page did not hold enough for one";
  } else {
    detail = "no row";
  }
  Write(QueueEvent(contact_index_), url, what, detail);
}

void CrawlLog::ContactPageSkipped(const std::string& url, int index) {
  ++skipped_;
  Write(QueueEvent(index), url, "skipped", "not a web address");
}

void CrawlLog::ContactPageKnown(const std::string& url, int index) {
  ++skipped_;
  Write(QueueEvent(index), url, "skipped as known", "gave a row in an earlier search");
}

}  // namespace quorvana
