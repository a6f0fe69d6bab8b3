// The crawl log over a fake crawl: every page gets one line with its fate,
// page texts cannot split or forge lines, a failing log leaves the crawl
// alone, and the file rotates keeping the newest lines. Also the pace
// jitter's bounds with a fixed random source.
#include "session/crawl_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crawl/jittered_timer.h"
#include "io/error.h"
#include "io/log_file.h"
#include "io/text_file.h"
#include "portals/portal_profile.h"
#include "session/crawl_session.h"
#include "support/address_readers.h"
#include "support/fake_page_host.h"
#include "support/fake_search_bar_view.h"
#include "support/fake_timer.h"
#include "support/fixed_clock.h"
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
using testing::FixedClock;
using testing::NoCursor;
using testing::TempDir;

// std::getline drops the empty part after a final separator, so a log ending in '\n' gives one
// entry per line and no empty last entry.
std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, at)) parts.push_back(part);
  return parts;
}

// A contact page gives a row named by its body; "none" gives no row, "throw"
// makes the reader fail.
CrawlReaders Readers() {
  // The link reader replaces the queue with the page's links in page order, dropping repeats.
  return {[](const Portal&, const PortalHosts&, PageHost& host, LinkQueue& queue) {
            queue.Clear();
            for (int i = 0; i < host.LinkCount(); ++i) queue.AddUnique(host.LinkAt(i));
          },
          [](const Portal&, PageHost& host, const std::string&,
             text::PageLines&) -> std::optional<CompanyRecord> {
            // The body decides the outcome: "throw" fails the reader, "none" returns no row, and
            // any other body becomes the company name.
            const std::string body = host.BodyText();
            if (body == "throw") throw Error("unreadable");
            if (body == "none") return std::nullopt;
            CompanyRecord record;
            record.company_name = body;
            return record;
          }};
}

class CrawlLogTest : public ::testing::Test {
 protected:
  CrawlLogTest() {
    // Time stamps are local time; the expected ones are in UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    view.portal = "阿里巴巴"_gbk;
    view.keyword = "深圳 机械"_gbk;
  }

  std::unique_ptr<CrawlSession> MakeSession(CrawlLogSetup log) {
    // false keeps the end of the search from writing the settings file. The fixed wall clock gives
    // every log line the same stamp.
    CrawlSessionSetup setup{PortalHosts{}, dir.path(), false};
    setup.clock = &wall_clock;
    setup.log = std::move(log);
    return std::make_unique<CrawlSession>(host, timers, view, cursor, std::move(setup), Readers());
  }

  std::string FirstResultPage() {
    const Portal& portal = *FindPortal("阿里巴巴"_gbk);
    // The address the crawl itself builds for page 1, so the fake page is registered exactly where
    // the crawl navigates.
    return ResultPageUrl(portal, BuildSearchAddress(portal, PortalHosts{}, view.keyword), 1);
  }

  // Runs the crawl over result page 1 and stops while page 2 loads.
  void CrawlFirstPage(CrawlSession& session) {
    session.StartSearch();
    // Ticks run until no poll timer is armed. Once the view shows page 2, Stop is requested while
    // that page loads, and the crawl then winds down on its own ticks.
    while (session.PollArmed()) {
      ASSERT_TRUE(clock.RunNextTick());
      if (view.start_page == 2 && session.IsRunning()) session.RequestStop();
    }
  }

  TempDir dir;
  // 2026-01-02 03:04:05 in UTC, the zone the tests set.
  FixedClock wall_clock{1767323045};
  FakeClock clock;
  FakeTimerFactory timers{clock};
  FakePageHost host;
  FakeSearchBarView view;
  NoCursor cursor;
};

TEST_F(CrawlLogTest, EveryPageGetsOneLineWithItsOutcome) {
  view.pace = 1;
  const std::string page1 = FirstResultPage();
  host.AddPage(page1, FakePage{"",
                               {"http://c.test/row", "http://c.test/none", "http://c.test/404",
                                "http://c.test/silent", "mailto:x@c.test", "http://c.test/throw"}});
  // A name that tries to end its line and start a forged one.
  host.AddPage("http://c.test/row", FakePage{"深圳\t机械\nT\tsearch finished"_gbk, {}});
  host.AddPage("http://c.test/none", FakePage{"none", {}});
  host.AddPage("http://c.test/404", FakePage{"Not Found", {}, true, 404});
  host.AddPage("http://c.test/silent", FakePage{"", {}, true, 0, false});
  host.AddPage("http://c.test/throw", FakePage{"throw", {}});
  // Only the log path is set, so the defaults apply, including on_error.
  auto session = MakeSession({dir.File("crawl.log")});
  CrawlFirstPage(*session);

  const std::vector<std::string> lines = Split(dir.Read("crawl.log"), '\n');
  struct Expected {
    std::string event, address, outcome, detail;
  };
  // The tab and newline in the row's name come back as spaces, so the forged "search finished"
  // stays inside the detail field of contact 1. The summary counts the mailto link as the one
  // skip.
  const std::vector<Expected> expected = {
      {"search started", "", "", "阿里巴巴 \"深圳 机械\" from page 1"},
      {"result page 1", page1, "loaded", "links queued: 6"},
      {"contact 1/6", "http://c.test/row", "loaded", "row: 深圳 机械 T search finished"},
      {"contact 2/6", "http://c.test/none", "loaded",
       "no row: the page did not hold enough for one"},
      {"contact 3/6", "http://c.test/404", "HTTP 404", "no row"},
      {"contact 4/6", "http://c.test/silent", "given up after 30 s without a document", "no row"},
      {"contact 5/6", "mailto:x@c.test", "skipped", "not a web address"},
      {"contact 6/6", "http://c.test/throw", "reader failed", "no row: the page could not be read"},
      // Page 2 is not among the pages: its document has no body.
      {"result page 2", "", "reader failed", "links queued: 0"},
      {"search finished", "", "", "1 rows, 1 skipped, 0 blocked"},
  };
  ASSERT_EQ(lines.size(), expected.size()) << dir.Read("crawl.log");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    // The extra tab gives five fields even when the detail is empty, since getline keeps inner
    // empty parts but drops a trailing one.
    const std::vector<std::string> fields = Split(lines[i] + "\t", '\t');
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0], "2026-01-02 03:04:05");
    EXPECT_EQ(fields[1], expected[i].event);
    // The address field is checked only where an address is expected; the search events and page 2
    // leave it unchecked.
    if (!expected[i].address.empty()) {
      EXPECT_EQ(fields[2], expected[i].address);
    }
    EXPECT_EQ(fields[3], expected[i].outcome);
    EXPECT_EQ(fields[4], expected[i].detail);
  }
  // Only the mailto link counts as skipped; the rowless, failed and unanswered pages do not.
  EXPECT_EQ(session->crawl_log()->skipped(), 1);
}

TEST_F(CrawlLogTest, KnownCompaniesBlocksAndPageEventsAreLogged) {
  const std::string page1 = FirstResultPage();
  host.AddPage(page1, FakePage{"", {"http://c.test/known", "http://c.test/captcha"}});
  host.AddPage("http://c.test/captcha", FakePage{"none", {}, true, 403});
  auto session = MakeSession({dir.File("crawl.log")});
  // The filter sees the address before loading, so "known" is logged as skipped and never loaded.
  session->controller().SetKnownCompanyFilter(
      [](const std::string& url) { return url == "http://c.test/known"; });
  session->StartSearch();
  ASSERT_TRUE(clock.RunNextTick());  // page 1; "known" passed over, "captcha" loading
  // A page event is logged under the address loading at the time, here the captcha page.
  session->crawl_log()->PageEvent("popup refused");
  ASSERT_TRUE(clock.RunNextTick());  // "captcha" answers 403: the crawl pauses
  session->RequestStop();
  while (session->PollArmed()) ASSERT_TRUE(clock.RunNextTick());

  const std::string log = dir.Read("crawl.log");
  EXPECT_NE(log.find("\tcontact 1/2\thttp://c.test/known\tskipped as known\t"), std::string::npos)
      << log;
  EXPECT_NE(log.find("\tpage event\thttp://c.test/captcha\tpopup refused\t"), std::string::npos);
  EXPECT_NE(log.find("\tcontact 2/2\thttp://c.test/captcha\tblocked (HTTP 403)\tpaused"),
            std::string::npos)
      << log;
  // A known company counts as a skip and the 403 as a block, both in the closing line.
  EXPECT_NE(log.find("1 skipped, 1 blocked"), std::string::npos);
}

TEST_F(CrawlLogTest, AnUnwritableLogIsToldOnceAndTheCrawlGoesOn) {
  host.AddPage(FirstResultPage(), FakePage{"", {"http://c.test/a"}});
  host.AddPage("http://c.test/a", FakePage{"A", {}});
  std::vector<std::string> errors;
  // The folder does not exist, so every write fails. on_error is still called only once, and the
  // crawl reads its row anyway.
  CrawlLogSetup log{dir.File("no-such-folder/crawl.log")};
  log.on_error = [&errors](const std::string& message) { errors.push_back(message); };
  auto session = MakeSession(std::move(log));
  CrawlFirstPage(*session);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(session->results().RowCount(), 1u);
}

TEST(RotatingLogFileTest, RotationKeepsTheNewestLinesAndAtMostKeepFiles) {
  TempDir dir;
  const std::string path = dir.File("crawl.log");
  std::string all;
  {
    // Each line is 30 bytes with its newline, so a file capped at 100 bytes holds three lines; 20
    // lines force several rotations, keeping two old files.
    RotatingLogFile file(path, 100, 2);
    for (int i = 0; i < 20; ++i) {
      const std::string line = "line " + std::to_string(100 + i) + " ....................";
      file.AppendLine(line);
      all += line + "\n";
    }
  }
  // A second run appends to the newest file.
  RotatingLogFile again(path, 100, 2);
  again.AppendLine("next run");
  all += "next run\n";

  // With two kept, only .1 and .2 remain beside the current file, and older files are dropped.
  EXPECT_FALSE(io::FileExists(path + ".3"));
  const std::string kept =
      dir.Read("crawl.log.2") + dir.Read("crawl.log.1") + dir.Read("crawl.log");
  for (const char* name : {"crawl.log", "crawl.log.1", "crawl.log.2"}) {
    EXPECT_LE(dir.Read(name).size(), 100u) << name;
  }
  // Nothing lost between the files kept, and the newest line is last.
  ASSERT_GT(kept.size(), 200u);
  // The kept files, oldest first, form an exact tail of everything written, so rotation loses no
  // line in between.
  EXPECT_EQ(all.substr(all.size() - kept.size()), kept);
}

TEST(JitteredTimerTest, WaitsStayBetweenThePaceAndHalfAgainMore) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double draw;
    int wait;
  } cases[] = {{0.0, 8000}, {0.5, 10000}, {1.0, 12000}, {-3.0, 8000}, {7.0, 12000}, {nan, 8000}};
  for (const auto& c : cases) {
    EXPECT_EQ(JitteredTimer::JitteredWait(8000, c.draw), c.wait) << c.draw;
  }
}

TEST_F(CrawlLogTest, JitterVariesThePaceWaitsOnlyWhileOn) {
  host.AddPage(FirstResultPage(), FakePage{"", {"http://c.test/a", "http://c.test/b"}});
  host.AddPage("http://c.test/a", FakePage{"A", {}});
  host.AddPage("http://c.test/b", FakePage{"B", {}});
  // The source cycles through these draws. Which wait consumes which draw is shown only by the
  // intervals checked below.
  std::vector<double> draws = {1.0, 0.25, 0.5};
  std::size_t next = 0;
  CrawlSessionSetup setup{PortalHosts{}, dir.path(), false};
  setup.pace_jitter = true;
  setup.jitter_random = [&] { return draws[next++ % draws.size()]; };
  CrawlSession session(host, timers, view, cursor, std::move(setup), Readers());
  session.StartSearch();
  // Pace 8 s: the result poll waits 12 s; the first contact poll keeps its 8 s.
  EXPECT_EQ(timers.Find("resultPoll")->Interval(), 12000);
  ASSERT_TRUE(clock.RunNextTick());
  EXPECT_EQ(timers.Find("contactPoll")->Interval(), 8000);
  ASSERT_TRUE(clock.RunNextTick());  // contact a read: the next wait is drawn
  // 10000 is the wait for a draw of 0.5, so this contact wait was drawn and not left at the pace.
  EXPECT_EQ(timers.Find("contactPoll")->Interval(), 10000);
  // With jitter off, the next wait is the plain 8000 again.
  session.SetPaceJitter(false);
  ASSERT_TRUE(clock.RunNextTick());
  EXPECT_EQ(timers.Find("contactPoll")->Interval(), 8000);
}

}  // namespace
}  // namespace quorvana
