// A job of searches over one crawl session: its searches in order, one pace
// wait between two, a block pausing it, and a crash at any moment resumed to
// exactly the rows of an uninterrupted job.
#include "session/search_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "directory/company_directory.h"
#include "portals/portal_profile.h"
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

constexpr int kPace = 3;

// Two keywords over two portals, in job order.
std::vector<JournalJobSearch> JobSearches() {
  std::vector<JournalJobSearch> searches;
  for (const std::string& keyword : {"深圳 机械"_gbk, "东莞 模具"_gbk}) {
    for (const std::string& portal : {"阿里巴巴"_gbk, "慧聪中国"_gbk}) {
      searches.push_back({portal, keyword});
    }
  }
  return searches;
}

std::string Contact(int search, const char* name) {
  return "http://c.test/" + std::to_string(search) + "/" + name;
}

// Each search reads its two result pages (the page limit): three rows, and a
// page without one in the middle.
std::vector<std::string> AllRows() {
  std::vector<std::string> rows;
  for (int s = 0; s < 4; ++s) {
    for (const char* name : {"a", "b", "c"}) rows.push_back(Contact(s, name));
  }
  return rows;
}

// One program run over the same data folder, as after a restart.
struct ProgramRun final : SearchJobObserver, CrawlObserver {
  // `session_page_limit`: what the session records unless the job says; the
  // window's records none.
  explicit ProgramRun(const TempDir& dir, int session_page_limit = 2) {
    const std::vector<JournalJobSearch> searches = JobSearches();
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
    session = std::make_unique<CrawlSession>(host, timers, view, cursor, setup,
                                             testing::AddressReaders());
    job = std::make_unique<SearchJob>(*session, view, timers, SearchJobSetup{searches, 1, 2});
    job->SetObserver(this);
    session->controller().AddObserver(this);
  }
  ~ProgramRun() override {
    session->controller().RemoveObserver(this);
    job.reset();
  }

  void JobSearchBegun(int index, int) override { begun.push_back({index, clock.Now()}); }
  void JobEnded() override { ++ended; }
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

// The crash comes after each number of ticks of the whole job, the waits
// between searches included; the next run resumes from the journal and ends
// with the rows of an uninterrupted job, none missing, none twice.
TEST(SearchJobTest, CrashAtEveryStepResumesToTheSameRows) {
  int total_ticks = 0;
  {
    TempDir dir;
    ProgramRun run(dir);
    ASSERT_TRUE(run.job->Start());
    while (run.job->IsRunning()) {
      ASSERT_TRUE(run.clock.RunNextTick());
      ++total_ticks;
    }
  }
  ASSERT_GT(total_ticks, 20);
  for (int ticks = 1; ticks < total_ticks; ++ticks) {
    SCOPED_TRACE(ticks);
    TempDir dir;
    std::vector<std::string> rows_before;
    {
      ProgramRun first(dir);
      ASSERT_TRUE(first.job->Start());
      for (int i = 0; i < ticks; ++i) ASSERT_TRUE(first.clock.RunNextTick());
      rows_before = first.RowNames();
    }  // killed
    ProgramRun second(dir);
    const JournalContents journal = second.session->ReadJournal();
    ASSERT_TRUE(journal.Restorable());
    EXPECT_EQ(journal.job, JobSearches());
    ASSERT_TRUE(second.job->Resume(journal));
    second.RunToEnd();
    EXPECT_EQ(second.RowNames(), AllRows());
    for (const std::string& row : rows_before) {  // read once, never again
      EXPECT_EQ(std::count(second.host.navigations.begin(), second.host.navigations.end(), row), 0)
          << row;
    }
    EXPECT_EQ(second.ended, 1);
    ASSERT_EQ(second.job->summaries().size(), 4u);
    for (const SearchSummary& summary : second.job->summaries()) EXPECT_EQ(summary.rows, 3);
    EXPECT_FALSE(second.session->ReadJournal().Restorable());
    {
      // The replay files each row under the search it was read in: one
      // read a row, none under another search's portal or keyword.
      directory::CompanyDirectory directory(dir.File(directory::CompanyDirectory::kFileName));
      EXPECT_EQ(directory.Stats().sources, 12);
    }
    // A plain Search after the resumed job is a search of its own.
    second.session->StartSearch();
    EXPECT_TRUE(second.session->ReadJournal().job.empty());
  }
}

// The job's page limit is in the journal with each of its searches, also over
// a session that records none (the window's), so a resumed job keeps it.
TEST(SearchJobTest, TheJournalKeepsTheJobsPageLimit) {
  TempDir dir;
  {
    ProgramRun first(dir, 0);
    ASSERT_TRUE(first.job->Start());
    EXPECT_EQ(first.session->ReadJournal().search.page_limit, 2);
    while (first.job->index() < 1 || first.job->Waiting()) ASSERT_TRUE(first.clock.RunNextTick());
    const JournalContents journal = first.session->ReadJournal();
    EXPECT_EQ(journal.job_index, 1);
    EXPECT_EQ(journal.search.page_limit, 2);
  }  // killed
  ProgramRun second(dir, 0);
  ASSERT_TRUE(second.job->Resume(second.session->ReadJournal()));
  while (second.job->index() < 2 || second.job->Waiting()) {
    ASSERT_TRUE(second.clock.RunNextTick());
  }
  EXPECT_EQ(second.session->ReadJournal().search.page_limit, 2);
  second.RunToEnd();
  EXPECT_EQ(second.RowNames(), AllRows());
}

}  // namespace
}  // namespace quorvana
