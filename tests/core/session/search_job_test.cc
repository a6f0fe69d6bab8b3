// A job of searches over one crawl session: its searches in order, one pace
// wait between two, a block pausing it, and kills all over it (its journal
// records, commits and ticks) resumed to exactly the rows of an
// uninterrupted job.
#include "session/search_job.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "directory/company_directory.h"
#include "io/crash_point.h"
#include "portals/portal_profile.h"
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

constexpr int kPace = 3;

// `size` keywords over `size` portals (two or three), in job order.
std::vector<JournalJobSearch> JobSearches(int size = 2) {
  const std::string keywords[] = {"深圳 机械"_gbk, "东莞 模具"_gbk, "广州 五金"_gbk};
  const std::string portals[] = {"阿里巴巴"_gbk, "慧聪中国"_gbk, "万国商业"_gbk};
  std::vector<JournalJobSearch> searches;
  for (int k = 0; k < size; ++k) {
    for (int p = 0; p < size; ++p) searches.push_back({portals[p], keywords[k]});
  }
  return searches;
}

std::string Contact(int search, const char* name) {
  return "http://c.test/" + std::to_string(search) + "/" + name;
}

// Each search reads its two result pages (the page limit): three rows, and a
// page without one in the middle.
std::vector<std::string> AllRows(int size = 2) {
  std::vector<std::string> rows;
  for (int s = 0; s < size * size; ++s) {
    for (const char* name : {"a", "b", "c"}) rows.push_back(Contact(s, name));
  }
  return rows;
}

// What a child running a job saw before it was killed; the parent reads it.
struct JobLanding {
  int rows = 0;     // rows every follower heard of: their journal write was done
  int search = -1;  // the search begun last
  bool ended = false;
};

// One program run over the same data folder, as after a restart.
struct ProgramRun final : SearchJobObserver, CrawlObserver, ResultsListener {
  // `session_page_limit`: what the session records unless the job says; the
  // window's records none. `size`: of JobSearches. `landing`: told of rows
  // and searches. `sync`: the journal's, empty for fdatasync.
  explicit ProgramRun(const TempDir& dir, int session_page_limit = 2, int size = 2,
                      JobLanding* landing = nullptr, CrawlJournal::SyncFunction sync = {})
      : landing(landing) {
    const std::vector<JournalJobSearch> searches = JobSearches(size);
    for (int s = 0; s < static_cast<int>(searches.size()); ++s) {
      const Portal& portal = *FindPortal(searches[s].portal);
      const SearchAddress address = BuildSearchAddress(portal, PortalHosts{}, searches[s].keyword);
      const std::string page1 = ResultPageUrl(portal, address, 1);
      const std::string page2 = ResultPageUrl(portal, address, 2);
      host.AddPage(page1, FakePage{"", {Contact(s, "a"), "http://c.test/none", Contact(s, "b")}});
      host.AddPage(page2, FakePage{"", {Contact(s, "c")}});
      job_pages.insert(job_pages.end(), {page1, Contact(s, "a"), "http://c.test/none",
                                         Contact(s, "b"), page2, Contact(s, "c")});
      for (const char* name : {"a", "b", "c"}) host.AddPage(Contact(s, name), FakePage{"x", {}});
    }
    host.AddPage("http://c.test/none", FakePage{"x", {}});
    view.pace = kPace;
    CrawlSessionSetup setup{PortalHosts{}, dir.path(), false};
    setup.journal = true;
    setup.page_limit = session_page_limit;
    setup.journal_sync = std::move(sync);
    session = std::make_unique<CrawlSession>(host, timers, view, cursor, setup,
                                             testing::AddressReaders());
    job = std::make_unique<SearchJob>(*session, view, timers, SearchJobSetup{searches, 1, 2});
    job->SetObserver(this);
    session->controller().AddObserver(this);
    session->results().AddListener(this);
  }
  ~ProgramRun() override {
    session->results().RemoveListener(this);
    session->controller().RemoveObserver(this);
    job.reset();
  }

  void JobSearchBegun(int index, int) override {
    begun.push_back({index, clock.Now()});
    if (landing) landing->search = index;
  }
  void JobEnded() override {
    ++ended;
    if (landing) landing->ended = true;
  }
  void RowAppended(std::size_t, int) override {
    if (landing) ++landing->rows;
  }
  void SearchFinished() override { finished_at.push_back(clock.Now()); }

  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < session->results().RowCount(); ++i) {
      names.push_back(session->results().Row(i).company_name);
    }
    return names;
  }
  void RunToEnd() {
    while (job->IsRunning()) ASSERT_TRUE(clock.RunNextTick());
  }

  FakeClock clock;
  FakeTimerFactory timers{clock};
  FakePageHost host;
  FakeSearchBarView view;
  NoCursor cursor;
  std::unique_ptr<CrawlSession> session;
  std::unique_ptr<SearchJob> job;
  std::vector<std::string> job_pages;               // every page of an uninterrupted job, in order
  std::vector<std::pair<int, std::int64_t>> begun;  // search index, clock
  std::vector<std::int64_t> finished_at;
  int ended = 0;
  JobLanding* landing;
};

TEST(SearchJobTest, RunsItsSearchesInOrderWithOnePaceWaitBetweenTwo) {
  TempDir dir;
  ProgramRun run(dir);
  ASSERT_TRUE(run.job->Start());
  run.RunToEnd();
  EXPECT_EQ(run.RowNames(), AllRows());
  EXPECT_EQ(run.ended, 1);
  ASSERT_EQ(run.begun.size(), 4u);
  ASSERT_EQ(run.finished_at.size(), 4u);
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(run.begun[s].first, s);
    // The next search's first page comes one pace after the last one ended.
    if (s > 0) {
      EXPECT_EQ(run.begun[s].second - run.finished_at[s - 1], kPace * 1000) << s;
    }
    EXPECT_EQ(run.job->summaries()[s].rows, 3) << s;
  }
  // Each page once, in job order; the page limit holds for every search.
  EXPECT_EQ(run.host.navigations, run.job_pages);
  EXPECT_FALSE(run.job->IsRunning());
  EXPECT_FALSE(run.session->ReadJournal().Restorable());  // a finished job leaves nothing
}

// A Stop ends the job, also in the wait between two searches, and leaves
// nothing to resume.
TEST(SearchJobTest, StopEndsTheJobInASearchOrBetweenTwo) {
  for (const bool in_wait : {false, true}) {
    SCOPED_TRACE(in_wait);
    TempDir dir;
    ProgramRun run(dir);
    ASSERT_TRUE(run.job->Start());
    while (in_wait ? !run.job->Waiting() : run.session->results().RowCount() < 4) {
      ASSERT_TRUE(run.clock.RunNextTick());
    }
    run.job->RequestStop();
    while (run.clock.RunNextTick()) {
    }
    EXPECT_FALSE(run.job->IsRunning());
    EXPECT_EQ(run.ended, 1);
    EXPECT_LT(run.job->summaries().size(), 4u);
    EXPECT_FALSE(run.session->ReadJournal().Restorable());
  }
}

// A refused page pauses the job with its search; "继续" goes on with the same
// search and the job then runs to its end with every row.
TEST(SearchJobTest, ABlockPausesTheJobUntilContinued) {
  TempDir dir;
  ProgramRun run(dir);
  run.host.AddPage(Contact(1, "b"), FakePage{"x", {}, true, 403});
  ASSERT_TRUE(run.job->Start());
  while (!run.session->IsPaused()) ASSERT_TRUE(run.clock.RunNextTick());
  EXPECT_FALSE(run.clock.RunNextTick());  // nothing is armed while paused
  EXPECT_TRUE(run.job->IsRunning());
  EXPECT_EQ(run.job->index(), 1);
  const JournalContents journal = run.session->ReadJournal();
  EXPECT_TRUE(journal.Restorable());
  EXPECT_EQ(journal.job_index, 1);

  run.host.AddPage(Contact(1, "b"), FakePage{"x", {}});
  run.session->ContinueAfterBlock();
  run.RunToEnd();
  EXPECT_EQ(run.RowNames(), AllRows());
  EXPECT_EQ(run.job->summaries()[1].blocks, 1);
  EXPECT_EQ(run.job->summaries()[1].rows, 3);
}

// A 3 x 3 job killed all over: at journal records (torn, or written whole
// before their sync), at directory commits, and after a number of ticks
// (the waits between searches included). The next run resumes the job from
// the journal and ends with the rows of an uninterrupted job in job order,
// none missing, none twice, loading no page whose row was restored; each of
// the nine searches takes kills.
TEST(SearchJobTest, KillsAllOverAJobAreResumedToItsRows) {
  constexpr int kSize = 3;
  const std::vector<std::string> all_rows = AllRows(kSize);
  auto no_disk_wait = [](int) { return 0; };  // a kill loses no page the kernel holds
  testing::Passings passings{};
  int total_ticks = 0;
  {
    TempDir dir;
    JobLanding landing;
    { directory::CompanyDirectory made(dir.File(directory::CompanyDirectory::kFileName)); }
    io::ArmCrashPoint(io::CrashSite::kJournalTorn, 0);
    ProgramRun run(dir, 2, kSize, &landing, no_disk_wait);
    ASSERT_TRUE(run.job->Start());
    while (run.job->IsRunning() && run.clock.RunNextTick()) ++total_ticks;
    passings = testing::CountPassings();
    ASSERT_EQ(run.RowNames(), all_rows);
  }
  struct Kill {
    testing::KillPoint point;
    int ticks;  // or, when not 0, killed after this many ticks
  };
  unsigned seed = testing::CrashSweepSeed();
  std::vector<Kill> kills;
  // 18 records written spread over some 70: a search's eight hold one.
  const struct {
    io::CrashSite site;
    long every_up_to;
    int spread;
  } sweeps[] = {{io::CrashSite::kJournalTorn, 4, 9},
                {io::CrashSite::kJournalWritten, 4, 18},
                {io::CrashSite::kCommitBefore, 2, 9},
                {io::CrashSite::kCommitAfter, 2, 9}};
  for (const auto& sweep : sweeps) {
    for (const testing::KillPoint& point :
         testing::KillSweep(passings, {sweep.site}, sweep.every_up_to, sweep.spread, seed++)) {
      kills.push_back({point, 0});
    }
  }
  testing::Passings tick_count{};
  tick_count[0] = total_ticks - 1;  // after the last tick the job has ended
  for (const testing::KillPoint& point :
       testing::KillSweep(tick_count, {io::CrashSite::kJournalTorn}, 0, 6, seed)) {
    kills.push_back({point, static_cast<int>(point.nth)});
  }

  // Every child starts on an empty directory made once: the crawl's crash
  // test kills its making, and making it costs many syncs.
  TempDir empty;
  { directory::CompanyDirectory made(empty.File(directory::CompanyDirectory::kFileName)); }

  testing::SharedMemory<JobLanding> landing;
  testing::LandingTally tally;
  std::vector<int> kills_in_search(kSize * kSize, 0);
  for (const Kill& kill : kills) {
    SCOPED_TRACE(::testing::Message()
                 << (kill.ticks != 0 ? "ticks" : testing::SiteName(kill.point.site)) << " "
                 << kill.point.nth);
    TempDir dir;
    std::filesystem::copy_file(empty.File(directory::CompanyDirectory::kFileName),
                               dir.File(directory::CompanyDirectory::kFileName));
    landing.Clear();
    ASSERT_TRUE(testing::RunKilledChild([&] {
      if (kill.ticks == 0) io::ArmCrashPoint(kill.point.site, kill.point.nth);
      ProgramRun first(dir, 2, kSize, &*landing, no_disk_wait);
      QUORVANA_CHILD_CHECK(first.job->Start());
      for (int i = 0; first.job->IsRunning() && (kill.ticks == 0 || i < kill.ticks); ++i) {
        QUORVANA_CHILD_CHECK(first.clock.RunNextTick());
      }
      if (kill.ticks != 0) raise(SIGKILL);
    }));
    SCOPED_TRACE(::testing::Message()
                 << "landed in search " << landing->search << " after " << landing->rows << " rows"
                 << (landing->ended ? ", the job ended" : ""));

    const JournalContents journal = ReadCrawlJournal(dir.File(CrawlJournal::kFileName));
    std::vector<std::string> journaled;
    for (const CompanyRecord& row : journal.rows) journaled.push_back(row.company_name);
    ASSERT_GE(journaled.size(), static_cast<std::size_t>(landing->rows));
    ASSERT_LE(journaled.size(), all_rows.size());
    EXPECT_TRUE(std::equal(journaled.begin(), journaled.end(), all_rows.begin()));
    if (journal.finished) {
      ++tally.after;
      EXPECT_EQ(journaled, all_rows);
      continue;
    }
    if (journaled.empty()) {
      ++tally.before;
    } else {
      ++tally.midway;
      ++kills_in_search.at(journal.job_index);
    }
    // A job that had read a row and not ended is offered; one offered with
    // nothing must have read nothing.
    if (landing->rows > 0 || !journaled.empty()) {
      ASSERT_TRUE(journal.Restorable());
    }
    ProgramRun second(dir, 2, kSize, nullptr, no_disk_wait);
    if (journal.Restorable()) {
      EXPECT_EQ(journal.job, JobSearches(kSize));
      second.job->Resume(journal);
      EXPECT_EQ(second.RowNames(), journaled);
    } else {
      ASSERT_TRUE(second.job->Start());
    }
    second.RunToEnd();
    EXPECT_EQ(second.RowNames(), all_rows);
    for (const std::string& row : journaled) {  // read once, never again
      EXPECT_EQ(std::count(second.host.navigations.begin(), second.host.navigations.end(), row), 0)
          << row;
    }
    EXPECT_EQ(second.ended, 1);
    ASSERT_EQ(second.job->summaries().size(), all_rows.size() / 3);
    for (const SearchSummary& summary : second.job->summaries()) EXPECT_EQ(summary.rows, 3);
    EXPECT_FALSE(second.session->ReadJournal().Restorable());
    {
      // Each row once, in job order, filed under the search it was read in.
      directory::CompanyDirectory* directory = second.session->company_directory();
      ASSERT_NE(directory, nullptr);
      EXPECT_EQ(directory->CheckIntegrity(), "");
      std::vector<std::string> names;
      for (std::int64_t id : directory->MatchingIds({})) {
        const directory::DirectoryCompany company = directory->ReadCompany(id);
        names.push_back(company.record.company_name);
        EXPECT_EQ(company.reads, 1) << company.record.company_name;
        const std::size_t search = (names.size() - 1) / 3;
        EXPECT_EQ(company.portals, std::vector<std::string>{JobSearches(kSize)[search].portal});
        EXPECT_EQ(company.keywords, std::vector<std::string>{JobSearches(kSize)[search].keyword});
      }
      EXPECT_EQ(names, all_rows);
    }
    // A plain Search after the resumed job is a search of its own.
    second.session->StartSearch();
    EXPECT_TRUE(second.session->ReadJournal().job.empty());
  }
  tally.Print("job");
  EXPECT_GT(tally.midway, tally.total() / 2);
  for (int search = 0; search < kSize * kSize; ++search) {
    EXPECT_GT(kills_in_search[search], 0) << "no kill in search " << search;
  }
}

// The job's page limit is in the journal with each of its searches, also over
// a session that records none (the window's), so a resumed job keeps it.
TEST(SearchJobTest, TheJournalKeepsTheJobsPageLimit) {
  TempDir dir;
  ASSERT_TRUE(testing::RunKilledChild([&] {
    ProgramRun first(dir, 0);
    QUORVANA_CHILD_CHECK(first.job->Start());
    QUORVANA_CHILD_CHECK(first.session->ReadJournal().search.page_limit == 2);
    while (first.job->index() < 1 || first.job->Waiting()) {
      QUORVANA_CHILD_CHECK(first.clock.RunNextTick());
    }
    raise(SIGKILL);
  }));
  ProgramRun second(dir, 0);
  const JournalContents journal = second.session->ReadJournal();
  EXPECT_EQ(journal.job_index, 1);
  EXPECT_EQ(journal.search.page_limit, 2);
  ASSERT_TRUE(second.job->Resume(journal));
  while (second.job->index() < 2 || second.job->Waiting()) {
    ASSERT_TRUE(second.clock.RunNextTick());
  }
  EXPECT_EQ(second.session->ReadJournal().search.page_limit, 2);
  second.RunToEnd();
  EXPECT_EQ(second.RowNames(), AllRows());
}

}  // namespace
}  // namespace quorvana
