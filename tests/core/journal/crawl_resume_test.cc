// A crawl session with its journal and the company directory: what a crash
// leaves is restored and the crawl goes on exactly where it stood, with every
// row in the directory once; known companies are passed over; exports and
// "进程" count as saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "directory/company_directory.h"
#include "directory/sqlite_database.h"
#include "io/crash_point.h"
#include "io/error.h"
#include "results/list_export.h"
#include "session/crawl_session.h"
#include "support/address_readers.h"
#include "support/fake_page_host.h"
#include "support/fake_search_bar_view.h"
#include "support/fake_timer.h"
#include "support/killed_child.h"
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

// Runs `steps` in a child's program run and kills the child right after:
// no destructor closes, syncs or flushes anything.
void KilledAfter(const TempDir& dir, const std::function<void(ProgramRun&)>& steps) {
  ASSERT_TRUE(testing::RunKilledChild([&] {
    ProgramRun run(dir);
    steps(run);
    raise(SIGKILL);
  }));
}

const std::vector<std::string> kAllRows = {"http://c.test/a", "http://c.test/b", "http://c.test/c"};

// What a crawling child saw before it was killed; the parent reads it after.
struct CrawlLanding {
  int rows = 0;           // rows every follower heard of: their journal write was done
  int synced_rows = 0;    // rows whose contact page ended with the journal synced
  long synced_bytes = 0;  // the journal's length as its last finished sync left it
  int page = 0;           // the result page last loading
  bool ended = false;     // the search had ended
};

// The journal's syncs as the disk would see them: each one done makes the
// journal's length then durable. No fdatasync: a killed process loses
// nothing of the page cache, and a power cut is played by cutting the file
// back to `synced_bytes` afterwards.
class SyncedJournal {
 public:
  explicit SyncedJournal(CrawlLanding& landing) : landing_(landing) {}
  CrawlJournal::SyncFunction Function() {
    return [this](int fd) {
      struct stat st {};
      if (fstat(fd, &st) != 0) return errno;
      std::lock_guard lock(mutex_);
      landing_.synced_bytes = st.st_size;
      synced_.notify_all();
      return 0;
    };
  }
  // Waits for a sync of the journal's whole length: asked for at the end of
  // each contact page, it is done before the pace wait for the next one is.
  bool WaitForSync(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    std::unique_lock lock(mutex_);
    return synced_.wait_for(lock, std::chrono::seconds(10),
                            [&] { return landing_.synced_bytes >= st.st_size; });
  }

 private:
  CrawlLanding& landing_;
  std::mutex mutex_;
  std::condition_variable synced_;
};

// The last of a run's followers: it hears of a row once the journal has it.
// "进程" after the first row puts the renames of the settings file and
// "autosave.txt", and the journal's record of saved rows, into the crawl
// (once: each rename syncs its file, which a disk makes slow).
class CrawlWitness final : public ResultsListener, public CrawlObserver {
 public:
  CrawlWitness(ProgramRun& run, CrawlLanding& landing, SyncedJournal& synced)
      : run_(run), landing_(landing), synced_(synced) {
    run_.session->results().AddListener(this);
    run_.session->controller().AddObserver(this);
  }
  ~CrawlWitness() override {
    run_.session->results().RemoveListener(this);
    run_.session->controller().RemoveObserver(this);
  }
  void RowAppended(std::size_t, int) override { ++landing_.rows; }
  void ResultPageLoading(int page) override { landing_.page = page; }
  void ContactPageRead(const std::string&, bool row_appended, const PageOutcome&) override {
    QUORVANA_CHILD_CHECK(
        synced_.WaitForSync(run_.session->data_folder() + CrawlJournal::kFileName));
    landing_.synced_rows = landing_.rows;
    if (row_appended && landing_.rows == 1) run_.session->SaveProgress();
  }
  void SearchFinished() override { landing_.ended = true; }

 private:
  ProgramRun& run_;
  CrawlLanding& landing_;
  SyncedJournal& synced_;
};

// The program's last steps after a crawl: "进程" and a "|" list export.
void SaveAndExport(ProgramRun& run, const TempDir& dir) {
  run.session->SaveProgress();
  WriteFullRecordList(dir.File("export.txt"), run.session->results());
}

// One uninterrupted crawl, as a killed child runs it until its kill.
void CrawlToTheEnd(const TempDir& dir, CrawlLanding& landing, testing::Passings* passings) {
  SyncedJournal synced(landing);
  ProgramRun run(dir, synced.Function());
  CrawlWitness witness(run, landing, synced);
  run.session->StartSearch();
  while (run.session->IsRunning() && run.clock.RunNextTick()) {
  }
  SaveAndExport(run, dir);
  if (passings) *passings = testing::CountPassings();
}

std::vector<std::string> RecordLines(const std::vector<CompanyRecord>& rows) {
  std::vector<std::string> lines;
  for (const CompanyRecord& row : rows) lines.push_back(FullRecordLine(row));
  return lines;
}

std::vector<std::string> RecordLines(const ResultsTable& table) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < table.RowCount(); ++i) lines.push_back(FullRecordLine(table.Row(i)));
  return lines;
}

struct CrawlReference {
  std::vector<std::string> rows;  // FullRecordLine of each
  std::string autosave;
  std::string export_list;
  testing::Passings passings{};
};

// Whether the journal holds every row acknowledged before the kill, each
// once and in order, and a crawl that had not ended is offered to go on;
// then a new run restores it (or starts over when nothing had been read),
// finishes it and ends with the rows, exports and directory of an
// uninterrupted crawl, loading no page whose row was restored.
// After a power cut the directory may keep a row the journal lost: read
// again, it is the same read (one source), counted once more.
void CheckRecovery(const TempDir& dir, int acknowledged, bool power_cut,
                   const CrawlReference& reference, testing::LandingTally& tally) {
  const JournalContents journal = ReadCrawlJournal(dir.File(CrawlJournal::kFileName));
  const std::vector<std::string> journaled = RecordLines(journal.rows);
  ASSERT_GE(journaled.size(), static_cast<std::size_t>(acknowledged));
  ASSERT_LE(journaled.size(), reference.rows.size());
  EXPECT_TRUE(std::equal(journaled.begin(), journaled.end(), reference.rows.begin()));

  if (journal.finished) {
    // Killed after the end: nothing to go on with, and nothing lost.
    ++tally.after;
    EXPECT_EQ(journaled, reference.rows);
    // The exports are whole: an old one or the new one, never a part.
    const std::string autosave = dir.Read("autosave.txt");
    EXPECT_TRUE(autosave == reference.autosave ||
                (reference.autosave.starts_with(autosave) && autosave.ends_with("\r\n")))
        << autosave;
    const std::string exported = dir.Read("export.txt");
    EXPECT_TRUE(exported.empty() || exported == reference.export_list) << exported;
  } else {
    if (journaled.empty()) {
      ++tally.before;
    } else {
      ++tally.midway;
    }
    // A crawl that had read a row and not ended is offered; one offered
    // with nothing must have read nothing.
    if (acknowledged > 0 || !journaled.empty()) {
      ASSERT_TRUE(journal.Restorable());
    }
    ProgramRun next(dir, [](int) { return 0; });  // no disk waits: it is not killed
    if (journal.Restorable()) {
      next.view.keyword = "other"_gbk;  // the journal's search counts
      next.session->ResumeSearch(journal);
      EXPECT_EQ(next.view.keyword, "深圳 机械"_gbk);
      EXPECT_EQ(RecordLines(next.session->results()), journaled);
      // Rows saved before the kill ("进程") stay saved.
      const int saved = std::min(journal.saved_rows, static_cast<int>(journaled.size()));
      EXPECT_EQ(next.session->UnsavedRows(), static_cast<int>(journaled.size()) - saved);
      // The directory has the restored rows before the crawl goes on.
      directory::CompanyDirectory* directory = next.session->company_directory();
      ASSERT_NE(directory, nullptr);
      const std::vector<std::int64_t> ids = directory->MatchingIds({});
      ASSERT_GE(ids.size(), journal.rows.size());
      for (std::size_t i = 0; i < journal.rows.size(); ++i) {
        EXPECT_EQ(directory->ReadCompany(ids[i]).record.company_name, journal.rows[i].company_name);
      }
    } else {
      next.session->StartSearch();
    }
    next.RunToPageThree();
    SaveAndExport(next, dir);
    EXPECT_EQ(RecordLines(next.session->results()), reference.rows);
    EXPECT_EQ(dir.Read("autosave.txt"), reference.autosave);
    EXPECT_EQ(dir.Read("export.txt"), reference.export_list);
    for (const CompanyRecord& row : journal.rows) {
      EXPECT_EQ(
          std::count(next.host.navigations.begin(), next.host.navigations.end(), row.company_name),
          0)
          << row.company_name;
    }
    EXPECT_FALSE(next.session->ReadJournal().Restorable());
  }
  const DirectoryContents contents = ReadDirectory(dir);
  EXPECT_EQ(contents.names, kAllRows);
  if (!power_cut) {
    EXPECT_EQ(contents.reads, std::vector<std::int64_t>(kAllRows.size(), 1));
  }
  for (std::size_t i = 0; i < contents.sources.size(); ++i) {
    ASSERT_EQ(contents.sources[i].size(), 1u);
    EXPECT_EQ(contents.sources[i][0].contact_address, kAllRows[i]);
  }
}

// Makes `to` the data folder as a power cut at the kill would have left it:
// the journal without what no finished sync covered. False when that is
// the folder as the kill left it.
bool CopyAsAfterAPowerCut(const TempDir& from, const TempDir& to, long synced_bytes) {
  const std::string journal = from.File(CrawlJournal::kFileName);
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(journal, error);
  if (error || size <= static_cast<std::uintmax_t>(synced_bytes)) return false;
  for (const auto& entry : std::filesystem::directory_iterator(from.path())) {
    std::filesystem::copy(entry.path(), to.path() / entry.path().filename(),
                          std::filesystem::copy_options::recursive);
  }
  std::filesystem::resize_file(to.File(CrawlJournal::kFileName),
                               static_cast<std::uintmax_t>(synced_bytes));
  return true;
}

// A child crawls and is killed at every journal record (torn, or written
// whole before its sync), every directory commit and every rename of the
// crawl, from the directory's opening to the last export. Each kill is
// recovered as it left the folder and, where that differs, as a power cut
// would have left it: the journal cut back to its last sync.
TEST(CrawlResumeTest, KillAtEveryWriteCommitAndRenameIsRecovered) {
  CrawlReference reference;
  {
    TempDir dir;
    CrawlLanding landing;
    io::ArmCrashPoint(io::CrashSite::kJournalTorn, 0);
    CrawlToTheEnd(dir, landing, &reference.passings);
    reference.autosave = dir.Read("autosave.txt");
    reference.export_list = dir.Read("export.txt");
    reference.rows = RecordLines(ReadCrawlJournal(dir.File(CrawlJournal::kFileName)).rows);
    ASSERT_EQ(reference.rows.size(), kAllRows.size());
    ASSERT_TRUE(landing.ended);
  }
  const std::vector<testing::KillPoint> points = testing::KillSweep(
      reference.passings,
      {io::CrashSite::kJournalTorn, io::CrashSite::kJournalWritten, io::CrashSite::kCommitBefore,
       io::CrashSite::kCommitAfter, io::CrashSite::kRenameBefore, io::CrashSite::kRenameAfter},
      1000, 0, 0);
  testing::SharedMemory<CrawlLanding> landing;
  testing::LandingTally killed, cut;
  for (const testing::KillPoint& point : points) {
    SCOPED_TRACE(::testing::Message() << testing::SiteName(point.site) << " " << point.nth);
    TempDir dir;
    landing.Clear();
    ASSERT_TRUE(testing::RunKilledChild([&] {
      io::ArmCrashPoint(point.site, point.nth);
      CrawlToTheEnd(dir, *landing, nullptr);
    }));
    SCOPED_TRACE(::testing::Message()
                 << "landed at result page " << landing->page << " after " << landing->rows
                 << " rows" << (landing->ended ? ", the search ended" : ""));
    TempDir power_cut;
    if (CopyAsAfterAPowerCut(dir, power_cut, landing->synced_bytes)) {
      SCOPED_TRACE("after a power cut");
      CheckRecovery(power_cut, landing->synced_rows, true, reference, cut);
    }
    SCOPED_TRACE("as killed");
    CheckRecovery(dir, landing->rows, false, reference, killed);
  }
  killed.Print("crawl, killed");
  cut.Print("crawl, power cut that lost unsynced records");
  EXPECT_GT(killed.midway, killed.total() / 2);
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
  KilledAfter(dir, [](ProgramRun& first) {
    first.session->StartSearch();
    for (int i = 0; i < 2; ++i) QUORVANA_CHILD_CHECK(first.clock.RunNextTick());
    QUORVANA_CHILD_CHECK(first.session->UnsavedRows() == 1);
    first.session->SaveProgress();  // "进程"
    QUORVANA_CHILD_CHECK(first.session->UnsavedRows() == 0);
    const JournalContents saved = first.session->ReadJournal();
    QUORVANA_CHILD_CHECK(saved.Restorable() && saved.rows_saved);
    QUORVANA_CHILD_CHECK(first.clock.RunNextTick());  // "none": no row
    QUORVANA_CHILD_CHECK(first.session->ReadJournal().rows_saved);
    QUORVANA_CHILD_CHECK(first.clock.RunNextTick());  // b
    QUORVANA_CHILD_CHECK(first.session->UnsavedRows() == 1);
    QUORVANA_CHILD_CHECK(!first.session->ReadJournal().rows_saved);
    first.session->SaveProgress();
  });  // killed with every row saved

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
  KilledAfter(dir, [](ProgramRun& first) {
    first.session->StartSearch();
    for (int i = 0; i < 2; ++i) QUORVANA_CHILD_CHECK(first.clock.RunNextTick());
    first.session->SaveProgress();
  });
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
  KilledAfter(dir, [](ProgramRun& first) {
    first.session->StartSearch();
    for (int i = 0; i < 2; ++i) QUORVANA_CHILD_CHECK(first.clock.RunNextTick());
  });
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
  KilledAfter(dir, [](ProgramRun& first) {
    first.session->StartSearch();
    for (int i = 0; i < 2; ++i) QUORVANA_CHILD_CHECK(first.clock.RunNextTick());
  });
  ProgramRun second(dir);
  const std::string list = second.session->SetJournalAside(second.session->ReadJournal());
  EXPECT_EQ(dir.Read(list.substr(dir.path().size())), "http://c.test/a||||||||\r\n");
  EXPECT_FALSE(second.session->ReadJournal().Restorable());
}

}  // namespace
}  // namespace quorvana
