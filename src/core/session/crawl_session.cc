#include "session/crawl_session.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "crawl/search_bar_settings.h"
#include "io/error.h"
#include "io/text_file.h"
#include "portals/portal_profile.h"
#include "results/list_export.h"
#include "settings/settings_file.h"

namespace quorvana {

CrawlSession::CrawlSession(PageHost& page_host, CrawlTimerFactory& timers, SearchBarView& view,
                           BusyCursor& cursor, CrawlSessionSetup setup, CrawlReaders readers)
    : setup_(std::move(setup)), view_(view) {
  // The ticks reach the controller and the autosaver only once both exist:
  // every timer starts disabled, and only they arm one.
  // The polls are armed with the pace; jitter, when on, varies each wait.
  result_poll_ = std::make_unique<JitteredTimer>(
      timers.MakeTimer("resultPoll", kResultPollMs, [this] { controller_->PollResultPage(); }),
      setup_.jitter_random);
  contact_poll_ = std::make_unique<JitteredTimer>(
      timers.MakeTimer("contactPoll", CrawlController::kFirstContactPollMs,
                       [this] { controller_->PollContactPage(); }),
      setup_.jitter_random);
  SetPaceJitter(setup_.pace_jitter);
  autosave_timer_ = timers.MakeTimer("autosaveTimer", Autosaver::kAutosaveIntervalMs, [this] {
    autosaver_->OnAutosaveTimer();
    // It writes only a table with rows, and throws when it cannot.
    if (results_.RowCount() > 0) MarkRowsSaved();
  });
  controller_ = std::make_unique<CrawlController>(
      page_host, *result_poll_, *contact_poll_, *autosave_timer_, view_, results_, setup_.hosts,
      [this] {
        if (setup_.finish_writes_settings) WriteSettings();
      },
      std::move(readers));
  autosaver_ = std::make_unique<Autosaver>(
      results_, setup_.data_folder, [this] { WriteSettings(); }, *autosave_timer_, cursor);
  if (setup_.journal) {
    journal_ = std::make_unique<CrawlJournal>(setup_.data_folder + CrawlJournal::kFileName,
                                              setup_.journal_sync);
    known_ = std::make_unique<KnownCompanies>(setup_.data_folder + KnownCompanies::kFileName);
    bool known_read = true;
    try {
      known_->Load();
    } catch (const std::exception& e) {
      known_read = false;
      if (setup_.on_journal_error) setup_.on_journal_error(e.what());
    }
    OpenDirectory();
    if (known_read) TakeInKnownCompanies();
    // First listener and observer: a row is journaled before anyone shows it.
    // The known companies are written only while there is no directory.
    recorder_ = std::make_unique<JournalRecorder>(
        results_, *controller_, *journal_, directory_ ? nullptr : known_.get(),
        JournalSearch{{}, {}, 8, 1, setup_.page_limit, setup_.origin}, view_,
        setup_.on_journal_error);
    // After the journal: a row in the directory is in the journal already.
    if (directory_) {
      directory_recorder_ = std::make_unique<DirectoryRecorder>(
          results_, *controller_, *directory_, *setup_.clock, [this] { return ReadJournal(); },
          [this](const std::string& message) { TellDirectoryError(message); });
    }
  }
  // After the recorder: a row is journaled before it is logged.
  if (!setup_.log.path.empty()) {
    CrawlLogSetup log = setup_.log;
    if (!log.clock) log.clock = setup_.clock;
    log_ = std::make_unique<CrawlLog>(*controller_, results_, page_host, std::move(log));
  }
}

CrawlSession::~CrawlSession() {
  // A journal sync that failed after the last one told is still told.
  if (recorder_) recorder_->CloseJournal();
  if (directory_recorder_) directory_recorder_->Flush();
  // The followers leave the table and the controller before they go.
  log_.reset();
  directory_recorder_.reset();
  recorder_.reset();
}

void CrawlSession::OpenDirectory() {
  const std::string path = setup_.data_folder + directory::CompanyDirectory::kFileName;
  try {
    directory_ = std::make_unique<directory::CompanyDirectory>(path);
    if (!directory_->set_aside_path().empty()) {
      TellDirectoryError(path + " was no company directory of this program; it was moved to " +
                         directory_->set_aside_path());
    }
  } catch (const std::exception& e) {
    // The crawl goes on with the known companies as before.
    directory_.reset();
    TellDirectoryError(e.what());
  }
}

void CrawlSession::TakeInKnownCompanies() {
  const std::string path = setup_.data_folder + KnownCompanies::kFileName;
  if (!directory_ || !io::FileExists(path)) return;
  try {
    // Addresses alone, not companies: a company without a field would be an
    // empty line in every list the directory exports.
    std::vector<std::pair<std::string, std::string>> pages;
    pages.reserve(known_->size());
    known_->ForEach([&pages](std::string_view portal, std::string_view address) {
      pages.emplace_back(portal, address);
    });
    directory_->AddKnownPages(pages);
    // Renamed, not deleted: the addresses stay at hand should the directory
    // ever be set aside. A kill before the rename takes the file in again,
    // which adds nothing twice.
    std::string taken = path + ".taken";
    for (int n = 2; io::FileExists(taken); ++n) taken = path + ".taken-" + std::to_string(n);
    if (std::rename(path.c_str(), taken.c_str()) != 0) ThrowIoError(errno);
    // The directory answers for them from now on.
    known_ = std::make_unique<KnownCompanies>(path);
  } catch (const std::exception& e) {
    // The file is still read at the next start, and answers this session.
    TellDirectoryError(e.what());
  }
}

void CrawlSession::TellDirectoryError(const std::string& message) const {
  const std::string text = "company directory: " + message;
  if (setup_.on_directory_error) {
    setup_.on_directory_error(text);
  } else if (setup_.on_journal_error) {
    setup_.on_journal_error(text);
  }
}

void CrawlSession::SetPaceJitter(bool on) {
  result_poll_->SetJitter(on);
  contact_poll_->SetJitter(on);
}

void CrawlSession::WriteSettings() { SaveSettings(SettingsPath(setup_.data_folder), view_); }

void CrawlSession::StartSearch() {
  if (controller_->IsPaused()) {
    controller_->ContinueAfterBlock();
    return;
  }
  if (journal_ && !journal_owned_) {
    // A new search starts the journal anew: an interrupted crawl of another
    // run (a crash before this one) keeps its rows as a list first, unless
    // they were all saved already.
    const JournalContents earlier = ReadJournal();
    if (earlier.Restorable() && !earlier.rows.empty() && !earlier.rows_saved) {
      const std::string list = SetJournalAside(earlier);
      if (setup_.on_journal_set_aside) setup_.on_journal_set_aside(list);
    }
    journal_owned_ = true;
  }
  controller_->StartSearch();
  // An accepted Search cleared the table; a refused one left it as it was.
  if (results_.RowCount() == 0) saved_rows_ = 0;
}

void CrawlSession::SaveProgress() {
  autosaver_->SaveProgress();
  MarkRowsSaved();
}

int CrawlSession::UnsavedRows() const {
  const int rows = static_cast<int>(results_.RowCount());
  return rows > saved_rows_ ? rows - saved_rows_ : 0;
}

void CrawlSession::MarkRowsSaved() {
  saved_rows_ = static_cast<int>(results_.RowCount());
  if (recorder_) recorder_->RowsSaved(saved_rows_);
}

JournalContents CrawlSession::ReadJournal() const {
  if (!journal_) return {};
  return ReadCrawlJournal(journal_->path());
}

bool CrawlSession::ResumeSearch(const JournalContents& contents) {
  if (!contents.started) return false;
  // The keyword first: a new keyword sets the start page to 1.
  view_.SetPortalText(contents.search.portal);
  view_.SetKeyword(contents.search.keyword);
  view_.SetStartPage(contents.page);
  view_.SetPace(contents.search.pace);
  results_.ClearTable();
  if (recorder_) recorder_->SetMuted(true);
  if (directory_recorder_) directory_recorder_->SetMuted(true);
  for (const CompanyRecord& row : contents.rows) results_.AppendRecord(row);
  if (recorder_) {
    recorder_->SetMuted(false);
    recorder_->Resume(contents);
  }
  if (directory_recorder_) {
    directory_recorder_->SetMuted(false);
    // The rows of the page a crash cut short reached the journal only.
    directory_recorder_->Replay(contents);
  }
  saved_rows_ = std::min(contents.saved_rows, static_cast<int>(results_.RowCount()));
  journal_owned_ = true;
  controller_->ResumeSearch(contents.cursor, contents.queue_read, contents.queue);
  return controller_->IsRunning();
}

std::string CrawlSession::SetJournalAside(const JournalContents& contents) {
  if (!journal_) return {};
  // Rows set aside are rows read all the same.
  if (directory_recorder_) directory_recorder_->Replay(contents);
  std::string list;
  if (!contents.rows.empty()) {
    ResultsTable table;
    for (const CompanyRecord& row : contents.rows) table.AppendRecord(row);
    list = setup_.data_folder + "crawl-journal-" +
           FormatLocalTime(setup_.clock->Now(), "%Y%m%d-%H%M%S") + ".txt";
    WriteFullRecordList(list, table);
  }
  // The rows are safe in the list; the journal no longer offers them.
  CrawlJournal aside(journal_->path());
  aside.Reopen(contents);
  aside.SearchEnded();
  return list;
}

void CrawlSession::SetNewOnly(bool new_only) {
  if (!known_ || !new_only) {
    controller_->SetKnownCompanyFilter({});
    return;
  }
  controller_->SetKnownCompanyFilter([this](const std::string& url) {
    const CrawlPosition position = controller_->Position();
    if (!position.portal) return false;
    if (known_->Contains(position.portal->name, url)) return true;
    if (!directory_ || directory_filter_failed_) return false;
    try {
      return directory_->ContainsContactAddress(position.portal->name, url);
    } catch (const std::exception& e) {
      // Loading a known company again costs a page; stopping the crawl, more.
      directory_filter_failed_ = true;
      TellDirectoryError(e.what());
      return false;
    }
  });
}

int CrawlSession::KnownSkipped() const { return recorder_ ? recorder_->known_skipped() : 0; }

void CrawlSession::SetKnownSkippedHandler(std::function<void(int)> handler) {
  if (recorder_) recorder_->SetKnownSkippedHandler(std::move(handler));
}

}  // namespace quorvana
