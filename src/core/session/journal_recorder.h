// JournalRecorder: follows one crawl session's table and controller and
// writes the crawl journal (journal/crawl_journal.h) as the crawl goes, and
// the known companies (journal/known_companies.h) when it is given them:
// only while the company directory cannot be opened.
//
// It must be the table's first listener and the controller's first observer,
// so that a row is in the journal before any view shows it. The journal is
// made durable once per contact page, after the page's row (if any). A
// failing journal or known-companies file must not stop a crawl: the first
// error is handed to `on_error` and recording stops; the rows go on.
// Single-threaded.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "crawl/crawl_controller.h"
#include "journal/crawl_journal.h"
#include "journal/known_companies.h"
#include "results/results_table.h"

namespace quorvana {

class JournalRecorder final : private ResultsListener, private CrawlObserver {
 public:
  // `search` fills what the controller does not know: page limit and origin.
  JournalRecorder(ResultsTable& table, CrawlController& controller, CrawlJournal& journal,
                  KnownCompanies* known, JournalSearch search_template, const SearchBarView& view,
                  std::function<void(const std::string&)> on_error);
  ~JournalRecorder() override;
  JournalRecorder(const JournalRecorder&) = delete;
  JournalRecorder& operator=(const JournalRecorder&) = delete;

  // While muted, appended rows are not recorded (rows restored from the
  // journal are there already).
  void SetMuted(bool muted) { muted_ = muted; }
  // The first `rows` rows were exported or saved.
  void RowsSaved(int rows);
  // Known companies passed over since the search started or resumed;
  // `on_known_skipped` hears each new count.
  int known_skipped() const { return known_skipped_; }
  void SetKnownSkippedHandler(std::function<void(int)> handler) {
    on_known_skipped_ = std::move(handler);
  }
  // The job that the next search starts: its searches go into the journal
  // with the first one. Empty: a single search.
  void SetJob(std::vector<JournalJobSearch> job) { job_ = std::move(job); }
  // The page limit recorded with the searches from the next one on; a job
  // sets its own over the session's.
  void SetPageLimit(int page_limit) { search_template_.page_limit = page_limit; }
  // The search ending now ended by itself and search `index` of the job
  // follows: the end records that one's start instead of the job's end.
  // -1: the job ends with it. Cleared when a search starts or resumes.
  void SetFollowingSearch(int index) { following_ = index; }
  // Records the end of the job while no search runs (a Stop in the wait
  // between two searches): nothing is left to resume.
  void EndJob();
  // Reopens the journal for a resumed search (and its job, if any).
  void Resume(const JournalContents& contents);
  // Closes the journal at the end of the session; a sync failure not yet
  // told goes to `on_error`.
  void CloseJournal();

 private:
  // ResultsListener.
  void RowAppended(std::size_t row, int record_count) override;
  // CrawlObserver.
  void SearchStarted() override;
  void ResultPageRead(int page, int links_queued, const PageOutcome& outcome) override;
  void ContactPageSkipped(const std::string& url, int index) override;
  void ContactPageKnown(const std::string& url, int index) override;
  void ContactPageRead(const std::string& url, bool row_appended,
                       const PageOutcome& outcome) override;
  void SearchFinished() override;
  void SearchResumed() override;
  void PageBlocked(const std::string& url, int http_status, const std::string& marker) override;

  void Guarded(const std::function<void()>& write);
  std::string PortalName() const;

  ResultsTable& table_;
  CrawlController& controller_;
  CrawlJournal& journal_;
  KnownCompanies* known_;  // null: not written
  JournalSearch search_template_;
  const SearchBarView& view_;
  std::function<void(const std::string&)> on_error_;
  std::function<void(int)> on_known_skipped_;
  int known_skipped_ = 0;
  bool muted_ = false;
  bool failed_ = false;
  std::vector<JournalJobSearch> job_;
  int following_ = -1;
};

}  // namespace quorvana
