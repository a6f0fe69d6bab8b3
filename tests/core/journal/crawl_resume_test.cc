// A crawl session with its journal and the company directory: what a crash
// leaves is restored and the crawl goes on exactly where it stood, with every
// row in the directory once; known companies are passed over; exports and
// "进程" count as saved.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "directory/company_directory.h"
#include "directory/sqlite_database.h"
#include "io/error.h"
#include "session/crawl_session.h"
#include "support/address_readers.h"
#include "support/fake_page_host.h"
#include "support/fake_search_bar_view.h"
#include "support/fake_timer.h"
#include "support/temp_dir.h"
#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using namespace text::literals;
using testing::FakeClock;
using testing::FakePage;
using testing::FakePageHost;
using testing::FakeSearchBarView;
using testing::FakeTimerFactory;
using testing::NoCursor;
using testing::TempDir;

// Stops the crawl before page 3, as the headless crawl's page limit does.
class PageLimit final : public CrawlObserver {
 public:
  explicit PageLimit(CrawlSession*& session) : session_(session) {}
  void ResultPageLoading(int page) override {
    if (page >= 3) session_->RequestStop();
  }

 private:
  CrawlSession*& session_;
};

// One program run over the same data folder: its own clock, timers, page
// host and search bar, as after a restart. Journal errors are kept in
// `journal_errors`; `sync` replaces the journal's fdatasync.
struct ProgramRun {
  explicit ProgramRun(const TempDir& dir, CrawlJournal::SyncFunction sync = {}) {
    const Portal& portal = *FindPortal("阿里巴巴"_gbk);
    const std::string keyword = "深圳 机械"_gbk;
    const SearchAddress address = BuildSearchAddress(portal, PortalHosts{}, keyword);
    page1 = ResultPageUrl(portal, address, 1);
    page2 = ResultPageUrl(portal, address, 2);
    host.AddPage(page1, FakePage{"", {"http://c.test/a", "http://c.test/none", "http://c.test/b"}});
    host.AddPage(page2, FakePage{"", {"http://c.test/c"}});
    for (const char* page :
         {"http://c.test/a", "http://c.test/none", "http://c.test/b", "http://c.test/c"}) {
      host.AddPage(page, FakePage{"x", {}});
    }
    view.portal = "阿里巴巴"_gbk;
    view.keyword = keyword;
    CrawlSessionSetup setup{PortalHosts{}, dir.path(), false};
    setup.journal = true;
    setup.page_limit = 2;
    setup.journal_sync = std::move(sync);
    setup.on_journal_error = [this](const std::string& message) {
      journal_errors.push_back(message);
    };
    setup.on_directory_error = [this](const std::string& message) {
      directory_errors.push_back(message);
    };
    session = std::make_unique<CrawlSession>(host, timers, view, cursor, setup,
                                             testing::AddressReaders());
    raw = session.get();
    session->controller().AddObserver(&limit);
  }
  ~ProgramRun() {
    if (session) session->controller().RemoveObserver(&limit);
  }

  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < session->results().RowCount(); ++i) {
      names.push_back(session->results().Row(i).company_name);
    }
    return names;
  }

  // Runs until page 3 would load, then stops there as a page limit does.
  void RunToPageThree() {
    while (session->IsRunning()) ASSERT_TRUE(clock.RunNextTick());
  }

  std::string page1, page2;
  FakeClock clock;
  FakeTimerFactory timers{clock};
  FakePageHost host;
  FakeSearchBarView view;
  NoCursor cursor;
  std::unique_ptr<CrawlSession> session;
  CrawlSession* raw = nullptr;
  PageLimit limit{raw};
  std::vector<std::string> journal_errors;
  std::vector<std::string> directory_errors;
};

// The directory's companies in first-seen order, each with its reads.
struct DirectoryContents {
  std::vector<std::string> names;
  std::vector<std::int64_t> reads;
  std::vector<std::vector<directory::SourceRow>> sources;
};

DirectoryContents ReadDirectory(const TempDir& dir) {
  directory::CompanyDirectory directory(dir.File(directory::CompanyDirectory::kFileName));
  EXPECT_EQ(directory.CheckIntegrity(), "");
  DirectoryContents contents;
  directory.ForEachMatching({}, [&](const directory::DirectoryCompany& company) {
    contents.names.push_back(company.record.company_name);
    contents.reads.push_back(company.reads);
  });
  for (std::int64_t id : directory.MatchingIds({})) {
    contents.sources.push_back(directory.ReadSources(id));
  }
  return contents;
}

// Ends the process when row `row` (from 1) is appended: the journal has the
// row, the directory does not have it yet.
class KillAtRow final : public ResultsListener {
 public:
  explicit KillAtRow(int row) : row_(row) {}
  void RowAppended(std::size_t row, int) override {
    if (static_cast<int>(row) + 1 == row_) _exit(0);
  }

 private:
  int row_;
};

const std::vector<std::string> kAllRows = {"http://c.test/a", "http://c.test/b", "http://c.test/c"};

// The crash comes after each number of ticks; the next run restores the rows
// read until then and ends with the rows of an uninterrupted crawl, none
// missing, none twice, without loading any page already read.
TEST(CrawlResumeTest, CrashAtEveryStepRestoresAndFinishesTheSameRows) {
  for (int ticks = 1; ticks <= 5; ++ticks) {
    SCOPED_TRACE(ticks);
    TempDir dir;
    std::vector<std::string> rows_before;
    {
      ProgramRun first(dir);
      first.session->StartSearch();
      for (int i = 0; i < ticks; ++i) ASSERT_TRUE(first.clock.RunNextTick());
      rows_before = first.RowNames();
    }  // killed: no end of search

    ProgramRun second(dir);
    second.view.keyword = "other"_gbk;  // the journal's search counts
    const JournalContents journal = second.session->ReadJournal();
    ASSERT_TRUE(journal.Restorable());
    ASSERT_TRUE(second.session->ResumeSearch(journal));
    EXPECT_EQ(second.RowNames(), rows_before);
    EXPECT_EQ(second.view.keyword, "深圳 机械"_gbk);
    EXPECT_EQ(second.session->UnsavedRows(), static_cast<int>(rows_before.size()));
    second.RunToPageThree();
    EXPECT_EQ(second.RowNames(), kAllRows);
    for (const std::string& row : rows_before) {
      EXPECT_EQ(std::count(second.host.navigations.begin(), second.host.navigations.end(), row), 0)
          << row;
    }
    EXPECT_FALSE(second.session->ReadJournal().Restorable());
  }
}

TEST(CrawlResumeTest, RowsGoIntoTheDirectoryInOrderWithTheirSources) {
  TempDir dir;
  {
    ProgramRun run(dir);
    run.session->StartSearch();
    run.RunToPageThree();
    ASSERT_EQ(run.RowNames(), kAllRows);
  }
  const DirectoryContents contents = ReadDirectory(dir);
  EXPECT_EQ(contents.names, kAllRows);
  ASSERT_EQ(contents.sources.size(), kAllRows.size());
  for (std::size_t i = 0; i < kAllRows.size(); ++i) {
    ASSERT_EQ(contents.sources[i].size(), 1u);
    const directory::SourceRow& source = contents.sources[i][0];
    EXPECT_EQ(source.portal, "阿里巴巴"_gbk);
    EXPECT_EQ(source.keyword, "深圳 机械"_gbk);
    EXPECT_EQ(source.contact_address, kAllRows[i]);
    EXPECT_EQ(source.record.company_name, kAllRows[i]);
    EXPECT_GT(source.seen, 0);
  }
  // The directory replaces the known companies' file.
  EXPECT_FALSE(std::filesystem::exists(dir.File(KnownCompanies::kFileName)));
}

// A kill after each tick, or between the journal and the directory while a
// row is appended; a restart restores and finishes the crawl. The directory
// then holds every row the journal holds, each as one company read once.
TEST(CrawlResumeTest, CrashAtEveryStepLeavesEveryJournalRowInTheDirectoryOnce) {
  struct Kill {
    int ticks;   // ticks run before the kill
    int at_row;  // or killed as this row is appended; 0: after the ticks
  };
  for (const Kill kill : {Kill{1, 0}, Kill{2, 0}, Kill{3, 0}, Kill{4, 0}, Kill{5, 0}, Kill{99, 1},
                          Kill{99, 2}, Kill{99, 3}}) {
    SCOPED_TRACE(::testing::Message() << kill.ticks << " " << kill.at_row);
    TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // No destructor runs past here: nothing is flushed or closed.
      ProgramRun first(dir);
      KillAtRow killer(kill.at_row);
      first.session->results().AddListener(&killer);
      first.session->StartSearch();
      for (int i = 0; i < kill.ticks && first.clock.RunNextTick(); ++i) {
      }
      _exit(kill.at_row == 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    {
      ProgramRun second(dir);
      const JournalContents journal = second.session->ReadJournal();
      ASSERT_TRUE(journal.Restorable());
      // A kill at the last row leaves nothing to load: the crawl ends at once.
      second.session->ResumeSearch(journal);
      second.RunToPageThree();
      ASSERT_EQ(second.RowNames(), kAllRows);
      EXPECT_TRUE(second.directory_errors.empty());
    }
    const DirectoryContents contents = ReadDirectory(dir);
    EXPECT_EQ(contents.names, kAllRows);
    EXPECT_EQ(contents.reads, std::vector<std::int64_t>(kAllRows.size(), 1));
    for (const auto& sources : contents.sources) EXPECT_EQ(sources.size(), 1u);
  }
}

TEST(CrawlResumeTest, NewOnlyPassesKnownCompaniesOverUnloaded) {
  TempDir dir;
  {
    ProgramRun first(dir);
    first.session->StartSearch();
    first.RunToPageThree();
    ASSERT_EQ(first.RowNames(), kAllRows);
  }
  ProgramRun plain(dir);  // off: every page is read again, as before
  plain.session->StartSearch();
  plain.RunToPageThree();
  EXPECT_EQ(plain.RowNames(), kAllRows);

  ProgramRun second(dir);
  second.session->SetNewOnly(true);
  second.session->StartSearch();
  second.RunToPageThree();
  EXPECT_TRUE(second.RowNames().empty());
  // The page that gave no row is tried again; known ones are not loaded.
  EXPECT_EQ(second.host.navigations,
            (std::vector<std::string>{second.page1, "http://c.test/none", second.page2}));
  EXPECT_EQ(second.session->KnownSkipped(), 3);
}

// "只要新公司" asks the directory: an address read by any means (an import
// here) is passed over, on its own portal only.
TEST(CrawlResumeTest, NewOnlyPassesOverWhatTheDirectoryHolds) {
  TempDir dir;
  {
    directory::CompanyDirectory directory(dir.File(directory::CompanyDirectory::kFileName));
    directory.AddSource({"阿里巴巴"_gbk, "模具"_gbk, "http://c.test/b", 1, {}});
    directory.AddSource({"慧聪中国"_gbk, "模具"_gbk, "http://c.test/a", 1, {}});
  }
  ProgramRun run(dir);
  run.session->SetNewOnly(true);
  run.session->StartSearch();
  run.RunToPageThree();
  EXPECT_EQ(run.RowNames(), (std::vector<std::string>{"http://c.test/a", "http://c.test/c"}));
  EXPECT_EQ(run.session->KnownSkipped(), 1);
}

// Known companies of earlier versions are taken into the directory once, as
// known pages without fields, and their file is renamed so that it is read
// no more; "只要新公司" passes over them from the directory.
TEST(CrawlResumeTest, KnownCompaniesFileIsTakenIntoTheDirectoryOnce) {
  TempDir dir;
  const std::string known =
      "阿里巴巴\thttp://c.test/b\r\n"_gbk + "慧聪中国\thttp://c.test/x\r\n"_gbk;
  dir.Write(KnownCompanies::kFileName, known);
  const std::string taken = std::string(KnownCompanies::kFileName) + ".taken";
  for (int run_number = 1; run_number <= 2; ++run_number) {
    SCOPED_TRACE(run_number);
    ProgramRun run(dir);
    EXPECT_TRUE(run.directory_errors.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.File(KnownCompanies::kFileName)));
    EXPECT_EQ(dir.Read(taken), known);
    run.session->SetNewOnly(true);
    run.session->StartSearch();
    run.RunToPageThree();
    EXPECT_EQ(run.session->KnownSkipped(), run_number == 1 ? 1 : 3);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File(KnownCompanies::kFileName)));
  // A file written again while the directory could not be opened is taken in
  // too, beside the first one.
  dir.Write(KnownCompanies::kFileName, "慧聪中国\thttp://c.test/y\r\n"_gbk);
  { ProgramRun run(dir); }
  EXPECT_EQ(dir.Read(taken), known);
  EXPECT_EQ(dir.Read(taken + "-2"), "慧聪中国\thttp://c.test/y\r\n"_gbk);
  directory::CompanyDirectory directory(dir.File(directory::CompanyDirectory::kFileName));
  // a and c read; b, x and y of the files make no company without fields.
  EXPECT_EQ(directory.CountMatching({}), 2);
  EXPECT_EQ(directory.Stats().sources, 2);
  EXPECT_TRUE(directory.ContainsContactAddress("慧聪中国"_gbk, "http://c.test/x"));
  EXPECT_TRUE(directory.ContainsContactAddress("慧聪中国"_gbk, "http://c.test/y"));
  EXPECT_FALSE(directory.ContainsContactAddress("阿里巴巴"_gbk, "http://c.test/x"));
}

// A directory busy while a row goes in (another program writing it, say)
// stops nothing: the error is told once, later rows go in, and the end of the
// search brings in the row that missed it from the journal.
TEST(CrawlResumeTest, RowMissedByABusyDirectoryComesInAtTheEndOfTheSearch) {
  TempDir dir;
  {
    ProgramRun run(dir);
    run.session->StartSearch();
    ASSERT_TRUE(run.clock.RunNextTick());  // page 1
    {
      directory::SqliteDatabase other(dir.File(directory::CompanyDirectory::kFileName));
      other.Execute("BEGIN EXCLUSIVE");
      ASSERT_TRUE(run.clock.RunNextTick());  // a: waits for the lock, then fails
      other.Execute("ROLLBACK");
    }
    EXPECT_EQ(run.directory_errors.size(), 1u);
    run.RunToPageThree();
    EXPECT_EQ(run.RowNames(), kAllRows);
    EXPECT_EQ(run.directory_errors.size(), 1u);
  }
  const DirectoryContents contents = ReadDirectory(dir);
  // a came in last, from the journal.
  EXPECT_EQ(contents.names,
            (std::vector<std::string>{"http://c.test/b", "http://c.test/c", "http://c.test/a"}));
  EXPECT_EQ(contents.reads, std::vector<std::int64_t>(3, 1));
}

// A directory that cannot be opened stops nothing: the error is told once
// and the known companies are read and written as before.
TEST(CrawlResumeTest, UnopenableDirectoryFallsBackToTheKnownCompaniesFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.File(directory::CompanyDirectory::kFileName));
  {
    ProgramRun run(dir);
    EXPECT_EQ(run.directory_errors.size(), 1u);
    run.session->StartSearch();
    run.RunToPageThree();
    EXPECT_EQ(run.RowNames(), kAllRows);
    EXPECT_EQ(run.directory_errors.size(), 1u);
  }
  ProgramRun second(dir);
  second.session->SetNewOnly(true);
  second.session->StartSearch();
  second.RunToPageThree();
  EXPECT_TRUE(second.RowNames().empty());
  EXPECT_EQ(second.session->KnownSkipped(), 3);
}

// Rows saved by "进程" just before a crash leave nothing unsaved, but the
// crawl still goes on where it stood, with the rows saved marked as such.
TEST(CrawlResumeTest, CrawlWithEveryRowSavedIsStillResumed) {
  TempDir dir;
  {
    ProgramRun first(dir);
    first.session->StartSearch();
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(first.clock.RunNextTick());
    ASSERT_EQ(first.session->UnsavedRows(), 1);
    first.session->SaveProgress();  // "进程"
    EXPECT_EQ(first.session->UnsavedRows(), 0);
    const JournalContents saved = first.session->ReadJournal();
    EXPECT_TRUE(saved.Restorable());
    EXPECT_TRUE(saved.rows_saved);
    ASSERT_TRUE(first.clock.RunNextTick());  // "none": no row
    EXPECT_TRUE(first.session->ReadJournal().rows_saved);
    ASSERT_TRUE(first.clock.RunNextTick());  // b
    EXPECT_EQ(first.session->UnsavedRows(), 1);
    EXPECT_FALSE(first.session->ReadJournal().rows_saved);
    first.session->SaveProgress();
  }  // killed with every row saved

  ProgramRun second(dir);
  const JournalContents journal = second.session->ReadJournal();
  ASSERT_TRUE(journal.Restorable());
  EXPECT_TRUE(journal.rows_saved);
  ASSERT_TRUE(second.session->ResumeSearch(journal));
  EXPECT_EQ(second.session->UnsavedRows(), 0);
  second.RunToPageThree();
  EXPECT_EQ(second.RowNames(), kAllRows);
  EXPECT_EQ(second.host.navigations, (std::vector<std::string>{second.page2, "http://c.test/c"}));
  EXPECT_EQ(second.session->UnsavedRows(), 1);
  EXPECT_FALSE(second.session->ReadJournal().Restorable());  // ended
}

// A new search over such a crawl has no unsaved rows to set aside.
TEST(CrawlResumeTest, NewSearchSetsNoListAsideForACrawlWithEveryRowSaved) {
  TempDir dir;
  {
    ProgramRun first(dir);
    first.session->StartSearch();
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(first.clock.RunNextTick());
    first.session->SaveProgress();
  }
  ProgramRun second(dir);
  second.session->StartSearch();
  second.RunToPageThree();
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("crawl-journal-"));
  }
  EXPECT_EQ(second.RowNames(), kAllRows);
}

// A journal sync that fails on the journal's own thread reaches the session's
// error handler once, whether a later sync of the crawl or the end of the
// session finds it; the crawl goes on without the journal.
TEST(CrawlResumeTest, FailedJournalSyncIsToldOnce) {
  for (const bool to_the_end : {true, false}) {
    SCOPED_TRACE(to_the_end);
    TempDir dir;
    // The first sync (the search's start) works; every later one fails.
    auto calls = std::make_shared<std::atomic<int>>(0);
    std::vector<std::string> errors;
    {
      ProgramRun run(dir, [calls](int) { return ++*calls > 1 ? EIO : 0; });
      run.session->StartSearch();
      ASSERT_TRUE(run.clock.RunNextTick());  // page 1
      ASSERT_TRUE(run.clock.RunNextTick());  // a: its row's sync fails
      if (to_the_end) {
        run.RunToPageThree();
        EXPECT_EQ(run.RowNames(), kAllRows);
        EXPECT_EQ(run.journal_errors.size(), 1u);
      }
      run.session->controller().RemoveObserver(&run.limit);
      run.session.reset();  // the program ends
      errors = run.journal_errors;
    }
    EXPECT_EQ(errors, std::vector<std::string>{IoErrorMessage(EIO)});
  }
}

// A new search in a later run does not overwrite an interrupted crawl's rows.
TEST(CrawlResumeTest, NewSearchSetsAnInterruptedCrawlAsideFirst) {
  TempDir dir;
  {
    ProgramRun first(dir);
    first.session->StartSearch();
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(first.clock.RunNextTick());
  }
  ProgramRun second(dir);
  second.session->StartSearch();
  second.RunToPageThree();
  std::size_t lists = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("crawl-journal-")) {
      ++lists;
      EXPECT_EQ(dir.Read(name), "http://c.test/a||||||||\r\n");
    }
  }
  EXPECT_EQ(lists, 1u);
  EXPECT_EQ(second.RowNames(), kAllRows);
}

TEST(CrawlResumeTest, SettingAsideKeepsTheRowsAsAList) {
  TempDir dir;
  {
    ProgramRun first(dir);
    first.session->StartSearch();
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(first.clock.RunNextTick());
  }
  ProgramRun second(dir);
  const std::string list = second.session->SetJournalAside(second.session->ReadJournal());
  EXPECT_EQ(dir.Read(list.substr(dir.path().size())), "http://c.test/a||||||||\r\n");
  EXPECT_FALSE(second.session->ReadJournal().Restorable());
}

}  // namespace
}  // namespace quorvana
