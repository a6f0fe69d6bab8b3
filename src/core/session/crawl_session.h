// CrawlSession: one crawl as the window and `quorvana-cli crawl` both run it.
//
// Owns the results table, the crawl controller, the autosaver and their
// three timers (the result-page poll, the contact-page poll, the autosave
// timer). The timers come from the owner's CrawlTimerFactory, which also
// routes each tick through the owner's error guard: the window shows an error
// dialog per failed tick, the headless crawl prints it. The page host, the
// search bar, the busy cursor and the factory come from the owner and must
// outlive the session.
//
// Followers of the rows and of the crawl's progress register on results()
// and controller() (AddListener, AddObserver). UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/busy_cursor.h"
#include "base/clock.h"
#include "base/crawl_timer.h"
#include "crawl/crawl_controller.h"
#include "crawl/jittered_timer.h"
#include "crawl/page_host.h"
#include "crawl/search_bar_view.h"
#include "directory/company_directory.h"
#include "journal/crawl_journal.h"
#include "journal/known_companies.h"
#include "portals/portal_hosts.h"
#include "results/results_table.h"
#include "session/autosaver.h"
#include "session/crawl_log.h"
#include "session/directory_recorder.h"
#include "session/journal_recorder.h"

namespace quorvana {

// Makes the session's timers. Each timer starts disabled with
// `interval_ms`; every tick calls `on_tick`, which the factory wraps in its
// owner's error guard. `name` is "resultPoll", "contactPoll" or
// "autosaveTimer".
class CrawlTimerFactory {
 public:
  virtual ~CrawlTimerFactory() = default;
  virtual std::unique_ptr<CrawlTimer> MakeTimer(const std::string& name, int interval_ms,
                                                std::function<void()> on_tick) = 0;
};

struct CrawlSessionSetup {
  PortalHosts hosts;
  std::string data_folder;  // ends in "/"; holds the settings file and "autosave.txt"
  // Whether the end of a search writes the settings file. The window's does;
  // batch crawls must not replace the window's last search unless asked.
  bool finish_writes_settings = true;
  // Whether the crawl keeps the crawl journal and the company directory
  // ("directory.db") in the data folder. Off for sessions that must leave the
  // data folder alone. "known-companies.txt" is taken into the directory
  // and, while the directory cannot be opened, written as before.
  bool journal = false;
  int page_limit = 0;  // recorded in the journal: result pages to read; 0 none
  std::string origin;  // recorded in the journal: "window", "cli" or "demo"
  // The first error of the journal or the known companies; the crawl goes on
  // without them. A failed journal sync is told at the next sync after it,
  // or when the session ends.
  std::function<void(const std::string& message)> on_journal_error;
  // The company directory's errors, each search's first; the crawl goes on
  // and the journal keeps the rows for the next restore. Empty:
  // on_journal_error.
  std::function<void(const std::string& message)> on_directory_error;
  // How the journal makes its writes durable; empty: fdatasync. For tests.
  CrawlJournal::SyncFunction journal_sync;
  // An interrupted crawl of another run was still in the journal when this
  // session started its first search: its rows were set aside as this "|"
  // list rather than overwritten.
  std::function<void(const std::string& list)> on_journal_set_aside;
  // The wall clock of the set-aside list's name and, unless the log has its
  // own, of the crawl log's lines.
  const Clock* clock = &SystemClock();
  // The crawl log (session/crawl_log.h); an empty path keeps none.
  CrawlLogSetup log;
  // Each pace wait longer by a random 0-50 %; the source is for tests.
  bool pace_jitter = false;
  JitteredTimer::RandomSource jitter_random;
};

class CrawlSession {
 public:
  static constexpr int kResultPollMs = 8000;

  CrawlSession(PageHost& page_host, CrawlTimerFactory& timers, SearchBarView& view,
               BusyCursor& cursor, CrawlSessionSetup setup, CrawlReaders readers = {});
  CrawlSession(const CrawlSession&) = delete;
  CrawlSession& operator=(const CrawlSession&) = delete;

  ~CrawlSession();

  // Search ("搜索") and Stop ("终止"). While the crawl is paused on a blocked
  // page, Search loads that page again and goes on with the same crawl, and
  // Stop ends it keeping every row.
  void StartSearch();
  void RequestStop() { controller_->RequestStop(); }
  // "继续": goes on with a crawl paused on a blocked page.
  void ContinueAfterBlock() { controller_->ContinueAfterBlock(); }
  bool IsPaused() const { return controller_->IsPaused(); }
  // Empty result pages in a row that end a search; 0: never.
  void SetEndAfterEmptyPages(int pages) { controller_->SetEndAfterEmptyPages(pages); }
  // "进程": the settings file, and "autosave.txt" when the table has rows.
  void SaveProgress();

  // The journal of the last crawl in the data folder. Throws Error.
  JournalContents ReadJournal() const;
  // Fills the table with the journal's rows, sets the search bar to its
  // search and goes on where it stood. Returns whether the crawl runs.
  bool ResumeSearch(const JournalContents& contents);
  // Sets the journal aside: its rows as a "|" list in the data folder
  // (returned), and no crawl left to restore. Throws Error.
  std::string SetJournalAside(const JournalContents& contents);
  // "只要新公司": pass over the contact pages the directory holds for the
  // portal (and those of "known-companies.txt").
  void SetNewOnly(bool new_only);
  int KnownSkipped() const;
  void SetKnownSkippedHandler(std::function<void(int)> handler);

  // Rows never exported or saved since they were read.
  int UnsavedRows() const;
  // Every row now in the table was exported or saved.
  void MarkRowsSaved();
  bool IsRunning() const { return controller_->IsRunning(); }
  // Whether a poll is armed; a running crawl with none can never go on.
  bool PollArmed() const { return result_poll_->Enabled() || contact_poll_->Enabled(); }

  // A random 0-50 % on each pace wait from the next one on.
  void SetPaceJitter(bool on);
  // Null when the session keeps no journal.
  JournalRecorder* journal_recorder() { return recorder_.get(); }
  // Null when the session keeps no crawl log.
  CrawlLog* crawl_log() { return log_.get(); }

  // Writes the settings file from the search bar. Throws Error.
  void WriteSettings();

  ResultsTable& results() { return results_; }
  const ResultsTable& results() const { return results_; }
  CrawlController& controller() { return *controller_; }
  const CrawlController& controller() const { return *controller_; }
  CrawlTimer& result_poll() { return *result_poll_; }
  CrawlTimer& contact_poll() { return *contact_poll_; }
  CrawlTimer& autosave_timer() { return *autosave_timer_; }
  const std::string& data_folder() const { return setup_.data_folder; }
  // Null without a journal or when the directory could not be opened.
  directory::CompanyDirectory* company_directory() { return directory_.get(); }

 private:
  void OpenDirectory();
  // Moves the addresses of "known-companies.txt" into the directory, once:
  // the file is renamed "known-companies.txt.taken" after.
  void TakeInKnownCompanies();
  void TellDirectoryError(const std::string& message) const;

  const CrawlSessionSetup setup_;
  SearchBarView& view_;
  // Timers first: the controller and the autosaver hold references to them.
  std::unique_ptr<JitteredTimer> result_poll_;
  std::unique_ptr<JitteredTimer> contact_poll_;
  std::unique_ptr<CrawlTimer> autosave_timer_;
  ResultsTable results_;
  std::unique_ptr<CrawlController> controller_;
  std::unique_ptr<Autosaver> autosaver_;
  std::unique_ptr<CrawlJournal> journal_;
  std::unique_ptr<KnownCompanies> known_;
  std::unique_ptr<directory::CompanyDirectory> directory_;
  std::unique_ptr<JournalRecorder> recorder_;
  std::unique_ptr<DirectoryRecorder> directory_recorder_;
  std::unique_ptr<CrawlLog> log_;
  int saved_rows_ = 0;
  // The directory failed to answer "只要新公司" this session; told once.
  bool directory_filter_failed_ = false;
  // Whether the journal holds this session's crawl (begun or resumed here).
  bool journal_owned_ = false;
};

}  // namespace quorvana
