// DirectoryRecorder: follows one crawl session's table and controller and
// adds every row to the company directory (directory/company_directory.h)
// as a read of the search's portal and keyword and of the row's contact page.
//
// It follows the JournalRecorder, so a row is in the journal first: a crash
// between the two loses nothing, since a restore replays the journal's rows
// (Replay). The rows of a contact or result page go in together, once the
// page is done, in one transaction. A failing directory must not stop a
// crawl: the first error of a search is handed to `on_error`, the rows go on
// and the journal keeps them; later pages are tried again, and at the end of
// a search that missed some, the journal (`read_journal`) is replayed.
// Single-threaded.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "crawl/crawl_controller.h"
#include "directory/company_directory.h"
#include "journal/crawl_journal.h"
#include "results/results_table.h"

namespace quorvana {

class DirectoryRecorder final : private ResultsListener, private CrawlObserver {
 public:
  DirectoryRecorder(ResultsTable& table, CrawlController& controller,
                    directory::CompanyDirectory& directory, const Clock& clock,
                    std::function<JournalContents()> read_journal,
                    std::function<void(const std::string&)> on_error);
  ~DirectoryRecorder() override;
  DirectoryRecorder(const DirectoryRecorder&) = delete;
  DirectoryRecorder& operator=(const DirectoryRecorder&) = delete;

  // While muted, appended rows are not added (rows restored from the journal
  // go in through Replay, with their contact pages).
  void SetMuted(bool muted) { muted_ = muted; }
  // Adds the journal's rows that the directory does not hold yet: those of
  // the page a crash cut short. Reads kept already are not counted again.
  void Replay(const JournalContents& contents);
  // Adds the rows still waiting for their page to end.
  void Flush();

 private:
  // ResultsListener.
  void RowAppended(std::size_t row, int record_count) override;
  // CrawlObserver.
  void SearchStarted() override;
  void ResultPageRead(int, int, const PageOutcome&) override { Flush(); }
  void ContactPageRead(const std::string&, bool, const PageOutcome&) override { Flush(); }
  void SearchFinished() override;
  void PageBlocked(const std::string&, int, const std::string&) override { Flush(); }

  void Guarded(const std::function<void()>& write);

  ResultsTable& table_;
  CrawlController& controller_;
  directory::CompanyDirectory& directory_;
  const Clock& clock_;
  std::function<JournalContents()> read_journal_;
  std::function<void(const std::string&)> on_error_;
  std::vector<directory::SourceRow> pending_;
  bool muted_ = false;
  bool told_ = false;    // this search's first error was told
  bool missed_ = false;  // rows of this search failed to go in
};

}  // namespace quorvana
