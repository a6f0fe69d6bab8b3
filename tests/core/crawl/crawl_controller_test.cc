/*
 * Drives CrawlController through a fake page host, fake timers on one fake clock, a fake search
 * bar and simple readers, then checks the navigations, timer and button states, observer events,
 * table rows and settings writes. The fixture sends each tick of the result and contact polls to
 * PollResultPage and PollContactPage, so time moves only when a test advances the clock or runs
 * its next tick, and every event time is an exact millisecond count. Run plays scripts of Search,
 * Stop and tick steps. Parameterised suites cover the state transitions, the pace and give-up
 * timing, silent pages, the end of results and blocked pages.
 */
#include "crawl/crawl_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/error.h"
#include "support/fake_page_host.h"
#include "support/fake_search_bar_view.h"
#include "support/fake_timer.h"
#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using namespace text::literals;

using quorvana::testing::FakeClock;
using quorvana::testing::FakePage;
using quorvana::testing::FakePageHost;
using quorvana::testing::FakeSearchBarView;
using quorvana::testing::FakeTimer;

// Prefix of every contact page address; the logs strip it, so an event reads "contact a" and not
// the full address.
constexpr const char* kContactHost = "http://c.test/";

// Builds the address the controller should load for a result page, with the same portal lookup and
// search-address building and default PortalHosts. The default keyword "k" matches the one the
// fixture puts in the view. The portal name must be a known one, as the lookup's result is
// dereferenced.
std::string ResultUrl(int page, const std::string& portal_name = "阿里巴巴"_gbk,
                      const std::string& keyword = "k") {
  const Portal& portal = *FindPortal(portal_name);
  return ResultPageUrl(portal, BuildSearchAddress(portal, PortalHosts{}, keyword), page);
}

std::string Contact(const std::string& name) { return kContactHost + name; }

// What the observer saw, with the fake time of each event.
class EventLog final : public CrawlObserver {
 public:
  // Holds the clock by reference; in the fixture the clock is declared before the log, so it
  // outlives it.
  explicit EventLog(const FakeClock& clock) : clock_(clock) {}

  // Loads, unlike finish and give-up events, also record their time in load_times, which the pace
  // test checks for gaps.
  void ResultPageLoading(int page) override { Add("page " + std::to_string(page), true); }
  // The index and queue size are not needed here and are left unnamed.
  void ContactPageLoading(const std::string& url, int, int) override {
    std::string_view host(kContactHost);
    std::string shown = url.starts_with(host) ? url.substr(host.size()) : url;
    Add("contact " + shown, true);
  }
  void SearchFinished() override { Add("finished", false); }
  void PageGivenUp(const std::string& url, int waited_ms) override {
    // The waited time is the controller's own figure, so give-up tests can compare it with the
    // fake time.
    Add("given up " + Shown(url) + " after " + std::to_string(waited_ms), false);
  }

  // Each entry is "<what> @<fake ms>", e.g. "contact a @3000".
  std::vector<std::string> events;
  std::vector<std::int64_t> load_times;

 private:
  static std::string Shown(const std::string& url) {
    std::string_view host(kContactHost);
    return url.starts_with(host) ? url.substr(host.size()) : url;
  }
  // Reads the clock at the moment the controller tells the observer, not when the test checks.
  void Add(const std::string& what, bool load) {
    events.push_back(what + " @" + std::to_string(clock_.Now()));
    if (load) load_times.push_back(clock_.Now());
  }
  const FakeClock& clock_;
};

// Derived by CurrentPhase from timers and buttons; kInconsistent means a mix no real phase has.
enum class Phase { kIdle, kResultWait, kContactWait, kStopping, kInconsistent };

class CrawlControllerTest : public ::testing::Test {
 protected:
  // The tick bindings are set before any test runs a timer; crawl itself is already built by then,
  // as a member.
  CrawlControllerTest() {
    view.keyword = "k";
    result_poll.OnTick([this] { crawl.PollResultPage(); });
    contact_poll.OnTick([this] { crawl.PollContactPage(); });
    crawl.AddObserver(&log);
  }

  // Readers free of portal rules: every link is queued as it is; a contact
  // page's first line is the company, its address the web site.
  CrawlReaders Readers() {
    // Harvest reader: empties the queue, then queues every link of the page in order, dropping
    // duplicates, with no portal rules.
    return {[this](const Portal& p, const PortalHosts&, PageHost& page_host, LinkQueue& queue) {
              reader_portals.push_back(&p);
              queue.Clear();
              for (int i = 0; i < page_host.LinkCount(); ++i) {
                queue.AddUnique(page_host.LinkAt(i));
              }
              // Thrown only after the queue is filled, so tests can see what the controller does
              // with a half-harvested page.
              if (host.current == harvest_fails_at) throw Error("broken link list");
            },
            [this](const Portal& p, PageHost& page_host, const std::string& url,
                   text::PageLines& page_text) -> std::optional<CompanyRecord> {
              // Contact reader: a record whose name is the first body line; none when there is no
              // line or it is blank. A fake page without a body fails in BodyText, which tests use
              // as a reader error.
              reader_portals.push_back(&p);
              page_text.Assign(page_host.BodyText());
              if (page_text.Count() == 0 || page_text.Line(0).empty()) return std::nullopt;
              CompanyRecord record;
              record.company_name = page_text.Line(0);
              // The address the controller passes in, which the pace test checks is the loaded
              // contact address.
              record.web_site = url;
              return record;
            }};
  }

  // Stands in for saving settings: counts writes and keeps the status, start page and result-poll
  // state seen at that moment, so tests can tell what was written before the finish status.
  void WriteSettings() {
    ++settings_writes;
    status_at_write = view.status_message;
    page_at_write = view.start_page;
    result_poll_at_write = result_poll.Enabled();
    // settings_failures above zero fails that many writes and counts down; -1 never counts down,
    // so every write fails.
    if (settings_failures != 0) {
      if (settings_failures > 0) --settings_failures;
      throw Error("File access denied");
    }
  }

  // A result page with an empty body and the given links.
  void ResultPage(int page, std::vector<std::string> links) {
    host.AddPage(ResultUrl(page), FakePage{"", std::move(links)});
  }
  void ContactPages(std::vector<std::string> names) {
    // Body is the name plus CRLF, so the test reader's first line, and the record's company, is
    // the name.
    for (const std::string& name : names) host.AddPage(Contact(name), FakePage{name + "\r\n", {}});
  }

  // Idle ignores the stop button, which is off after a finish; stopping needs search and login on,
  // stop off, a stop requested and a timer still on. After "SX", for example, result poll on and
  // stop requested give kStopping.
  Phase CurrentPhase() const {
    bool t1 = result_poll.Enabled(), t2 = contact_poll.Enabled();
    bool stop = crawl.State().stop_requested;
    bool idle_buttons = view.search_enabled && view.login_enabled;
    bool busy_buttons = !view.search_enabled && view.stop_enabled && !view.login_enabled;
    if (idle_buttons && !t1 && !t2) return Phase::kIdle;
    if (idle_buttons && !view.stop_enabled && stop && (t1 || t2)) return Phase::kStopping;
    if (busy_buttons && !stop && t1 && !t2) return Phase::kResultWait;
    if (busy_buttons && !stop && !t1 && t2) return Phase::kContactWait;
    return Phase::kInconsistent;
  }

  // S Search, X Stop, t the next tick of any timer.
  void Run(const std::string& script) {
    for (char c : script) {
      switch (c) {
        case 'S':
          crawl.StartSearch();
          break;
        case 'X':
          crawl.RequestStop();
          break;
        case 't':
          ASSERT_TRUE(clock.RunNextTick()) << script;
          break;
        default:
          FAIL() << "bad script " << script;
      }
    }
  }

  // Company names in table order.
  std::vector<std::string> Companies() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < results.RowCount(); ++i)
      names.push_back(results.Row(i).company_name);
    return names;
  }

  // Shared by every timer, so ticks of different timers fire in time order.
  FakeClock clock;
  // Both polls start at 8000 ms; the first contact poll of the program keeps that interval
  // whatever the pace, as the tests below show.
  FakeTimer result_poll{clock, "resultPoll", 8000};
  FakeTimer contact_poll{clock, "contactPoll", 8000};
  FakeTimer autosave_timer{clock, "autosaveTimer", 600000};
  FakePageHost host;
  FakeSearchBarView view;
  ResultsTable results;
  EventLog log{clock};

  // Every portal handed to a reader, in call order.
  std::vector<const Portal*> reader_portals;
  std::string harvest_fails_at;  // the result page whose harvest throws after queuing
  int settings_writes = 0;
  int settings_failures = 0;  // the next n writes fail; -1: all of them
  std::string status_at_write;
  int page_at_write = 0;
  // Starts true so a false value proves a write happened with the result poll off.
  bool result_poll_at_write = true;

  // Declared last: the host, timers, view, table and the fields Readers' lambdas use are built
  // before it and destroyed after it.
  CrawlController crawl{host,     result_poll, contact_poll,  autosave_timer,
                        view,     results,     PortalHosts{}, [this] { WriteSettings(); },
                        Readers()};
};

// One starting setup and script, with the state expected at its end.
struct TransitionCase {
  const char* name;
  int start_page;
  std::vector<std::string> links;  // contact pages listed on the first result page
  bool documents;                  // a document appears at once
  bool complete;                   // and reports completion at once
  const char* script;
  Phase phase;
  // Counts result and contact loads together.
  int navigations;
  int poll_ticks;
  // Index of the next queued link to load: after "St" with links a and b, a is loading and the
  // cursor is 1.
  int link_cursor;
  int records;
  int settings_writes;
};

// Lets gtest name a failing row by its name instead of dumping its bytes.
void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

class CrawlTransitionTest : public CrawlControllerTest,
                            public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(CrawlTransitionTest, EndsInState) {
  const TransitionCase& c = GetParam();
  view.start_page = c.start_page;
  // Together these pick whether ticks find no document, an incomplete one, or a complete page.
  host.documents_appear = c.documents;
  host.auto_complete = c.complete;
  std::vector<std::string> links;
  for (const std::string& name : c.links) links.push_back(Contact(name));
  ResultPage(c.start_page, links);
  ContactPages({"a", "b"});

  Run(c.script);

  // Traces: NoMarkCounts ticks twice on a document that never completes, so poll_ticks is 2, while
  // NoDocumentWaits counts nothing; NoLinksLastPage reads an empty page 999999 and finishes with
  // one settings write instead of loading more.
  EXPECT_EQ(CurrentPhase(), c.phase);
  EXPECT_EQ(static_cast<int>(host.navigations.size()), c.navigations);
  EXPECT_EQ(crawl.State().page_wait.poll_ticks(), c.poll_ticks);
  EXPECT_EQ(crawl.State().link_cursor, c.link_cursor);
  EXPECT_EQ(static_cast<int>(results.RowCount()), c.records);
  EXPECT_EQ(settings_writes, c.settings_writes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, CrawlTransitionTest,
    ::testing::Values(
        TransitionCase{"Search", 1, {"a"}, true, true, "S", Phase::kResultWait, 1, 0, 0, 0, 0},
        TransitionCase{"NoDocumentWaits", 1, {"a"}, false, true, "Stt", Phase::kResultWait, 1, 0, 0, 0, 0},
        TransitionCase{"NoMarkCounts", 1, {"a"}, true, false, "Stt", Phase::kResultWait, 1, 2, 0, 0, 0},
        TransitionCase{"ResultRead", 1, {"a", "b"}, true, true, "St", Phase::kContactWait, 2, 0, 1, 0, 0},
        TransitionCase{"NoLinksNextPage", 1, {}, true, true, "St", Phase::kResultWait, 2, 0, 0, 0, 0},
        TransitionCase{"NoLinksLastPage", 999999, {}, true, true, "St", Phase::kIdle, 1, 0, 0, 0, 1},
        TransitionCase{"ContactReadMoreQueued", 1, {"a", "b"}, true, true, "Stt", Phase::kContactWait, 3, 0, 2, 1, 0},
        TransitionCase{"LastContactRead", 1, {"a"}, true, true, "Stt", Phase::kResultWait, 3, 0, 1, 1, 0},
        TransitionCase{"StopIdle", 1, {"a"}, true, true, "X", Phase::kIdle, 0, 0, 0, 0, 0},
        TransitionCase{"StopResultWait", 1, {"a"}, true, true, "SX", Phase::kStopping, 1, 0, 0, 0, 0},
        // A second Stop changes nothing; the stopped poll still finishes once.
        TransitionCase{"StopStopping", 1, {"a"}, true, true, "SXX", Phase::kStopping, 1, 0, 0, 0, 0},
        TransitionCase{"StopStoppingRead", 1, {"a"}, true, true, "SXXt", Phase::kIdle, 1, 0, 0, 0, 1},
        // The result page is still harvested, but none of its contacts loaded.
        TransitionCase{"StoppedResultRead", 1, {"a"}, true, true, "SXt", Phase::kIdle, 1, 0, 0, 0, 1},
        TransitionCase{"StopContactWait", 1, {"a", "b"}, true, true, "StX", Phase::kStopping, 2, 0, 1, 0, 0},
        // The contact page's record is still appended.
        TransitionCase{"StoppedContactRead", 1, {"a", "b"}, true, true, "StXt", Phase::kIdle, 2, 0, 1, 1, 1},
        // A stopped wait ends at its next tick when its page has no
        // complete document by then.
        TransitionCase{"StoppedNoDocument", 1, {"a"}, false, true, "SXt", Phase::kIdle, 1, 0, 0, 0, 1},
        TransitionCase{"StoppedIncomplete", 1, {"a"}, true, false, "SXt", Phase::kIdle, 1, 0, 0, 0, 1},
        TransitionCase{"StopAfterFinish", 1, {"a"}, true, true, "SXtX", Phase::kIdle, 1, 0, 0, 0, 1},
        TransitionCase{"SearchAfterFinish", 1, {"a"}, true, true, "SXtS", Phase::kResultWait, 2, 0, 0, 0, 1}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(CrawlControllerTest, WalksQueueInOrderAtThePace) {
  // Pace 3 gives polls every 3000 ms, except the first contact poll at 8000.
  view.pace = 3;
  ResultPage(1, {Contact("a"), Contact("b")});
  ResultPage(2, {});
  ResultPage(3, {Contact("c")});
  ContactPages({"a", "b", "c"});

  crawl.StartSearch();
  // Page 4 loads at 23000; the stop at 24000 comes before its poll at 26000, which ends the crawl.
  clock.Advance(24000);
  crawl.RequestStop();
  clock.Advance(10000);

  // The first contact poll keeps the owner's 8000 ms; an empty result page
  // is followed at once by the next; page 4 does not exist, its harvest
  // fails and the stop takes effect there.
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"page 1 @0", "contact a @3000", "contact b @11000",
                                      "page 2 @14000", "page 3 @17000", "contact c @20000",
                                      "page 4 @23000", "finished @26000"}));
  // No two loads closer than the pace.
  for (std::size_t i = 1; i < log.load_times.size(); ++i) {
    EXPECT_GE(log.load_times[i] - log.load_times[i - 1], 3000) << "load " << i;
  }
  EXPECT_EQ(Companies(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(results.Row(1).web_site, Contact("b"));  // the reader got CurrentUrl
  // Result pages 1 to 4 and contacts a, b and c.
  EXPECT_EQ(host.navigations.size(), 7u);
  // The view shows the page where the stop took effect.
  EXPECT_EQ(view.start_page, 4);
  EXPECT_EQ(view.address, ResultUrl(4));
  EXPECT_EQ(view.current_page_text, "4");
}

class CrawlFirstContactPollTest : public CrawlControllerTest,
                                  public ::testing::WithParamInterface<int> {};

// Contact a loads at the first result poll, p ms in; its poll keeps 8000 ms, then b's comes at the
// pace. Pace 20: a at 20000, b at 28000, page 2 at 48000.
TEST_P(CrawlFirstContactPollTest, Comes8000MsAfterTheLoadWhateverThePace) {
  view.pace = GetParam();
  ResultPage(1, {Contact("a"), Contact("b")});
  ContactPages({"a", "b"});

  Run("Sttt");

  int p = GetParam() * 1000;
  EXPECT_EQ(log.events, (std::vector<std::string>{"page 1 @0", "contact a @" + std::to_string(p),
                                                  "contact b @" + std::to_string(p + 8000),
                                                  "page 2 @" + std::to_string(2 * p + 8000)}));
}

// A pace below and above the 8 s first poll.
INSTANTIATE_TEST_SUITE_P(Paces, CrawlFirstContactPollTest, ::testing::Values(1, 20));

// Pace 2: ticks every 2000 ms. Ticks without a document are not counted; once one appears, 20
// counted ticks only wait and the 21st reads it anyway.
TEST_F(CrawlControllerTest, IncompletePageIsReadAtThe21stTickWithADocument) {
  view.pace = 2;
  host.documents_appear = false;
  host.auto_complete = false;
  ResultPage(1, {Contact("a")});

  crawl.StartSearch();
  // Five ticks up to 10000 ms.
  clock.Advance(5 * 2000);  // no document yet: these ticks only wait
  EXPECT_EQ(crawl.State().page_wait.poll_ticks(), 0);
  EXPECT_TRUE(result_poll.Enabled());

  // A document appears but never reports completion.
  host.has_document_ = true;
  clock.Advance(20 * 2000);
  EXPECT_EQ(crawl.State().page_wait.poll_ticks(), 20);
  EXPECT_EQ(log.events.back(), "page 1 @0");

  clock.Advance(2000);
  // 10000 + 20 * 2000 + 2000 = 52000: page 1 is read and contact a loads.
  EXPECT_EQ(log.events.back(), "contact a @52000");
  EXPECT_EQ(crawl.State().page_wait.poll_ticks(), 0);
}

// A failing navigation leaves the crawl waiting on the page it meant to load, with its address
// shown.
TEST_F(CrawlControllerTest, NavigateErrorsAreSwallowed) {
  host.navigate_throws = true;
  host.has_document_ = true;  // the browser still shows an earlier document

  crawl.StartSearch();
  EXPECT_EQ(CurrentPhase(), Phase::kResultWait);
  EXPECT_EQ(view.address, ResultUrl(1));
  // The earlier document counts these ticks but is not yet read.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(clock.RunNextTick());
  EXPECT_EQ(host.navigations.size(), 1u);

  // Read anyway at the 21st tick; that document has no links: next page.
  ASSERT_TRUE(clock.RunNextTick());
  // The throwing navigation is still recorded by the fake host.
  EXPECT_EQ(host.navigations, (std::vector<std::string>{ResultUrl(1), ResultUrl(2)}));
  EXPECT_EQ(CurrentPhase(), Phase::kResultWait);
}

// Pace 0 and below become 1 s; 5000 becomes 1000000 ms; in range, 3 gives 3000.
TEST_F(CrawlControllerTest, PaceOutsideTheBoxRangeIsClamped) {
  for (auto [pace, interval] : {std::pair{0, 1000}, {-3, 1000}, {3, 3000}, {5000, 1000000}}) {
    SCOPED_TRACE(pace);
    view.SetPace(pace);
    Run("SX");
    EXPECT_EQ(result_poll.Interval(), interval);
  }
}

// A search the controller must refuse, and whether it tells the user why.
struct RefusedSearch {
  std::string portal;
  int start_page;
  bool message;
};

// Start pages past a portal's last page show the message; a login-only portal, a name with a
// trailing blank and an empty name are refused without one.
TEST_F(CrawlControllerTest, RefusedSearchChangesNothing) {
  const RefusedSearch cases[] = {
      {"阿里巴巴"_gbk, 1000000, true}, {"慧聪中国"_gbk, 10000000, true},
      {"中国制造"_gbk, 1, false},  // Login only
      {"阿里巴巴 "_gbk, 1, false},     {"", 1, false},
  };
  // A row from before shows that a refused search does not empty the table.
  CompanyRecord kept;
  kept.company_name = "kept";
  results.AppendRecord(kept);
  // With the box on, an accepted search would arm the autosave timer.
  view.autosave = true;
  for (const RefusedSearch& c : cases) {
    SCOPED_TRACE(c.portal);
    view.portal = c.portal;
    view.start_page = c.start_page;
    view.messages.clear();

    crawl.StartSearch();

    if (c.message) {
      EXPECT_EQ(view.messages, std::vector<std::string>{"起始搜索页数超过最大值！"_gbk});
    } else {
      EXPECT_TRUE(view.messages.empty());
    }
    EXPECT_EQ(crawl.State().portal, nullptr);
    EXPECT_EQ(crawl.State().search_base, "");
    EXPECT_EQ(crawl.State().max_page, 0);
    EXPECT_TRUE(host.navigations.empty());
    EXPECT_FALSE(result_poll.Enabled());
    EXPECT_FALSE(autosave_timer.Enabled());
    EXPECT_EQ(results.RowCount(), 1u);
    EXPECT_EQ(results.RecordCount(), 1);
    // All three buttons stay as at program start.
    EXPECT_TRUE(view.search_enabled && view.stop_enabled && view.login_enabled);
    EXPECT_EQ(view.status_message, "");
    EXPECT_EQ(view.repaints, 0);
    EXPECT_EQ(view.start_page, c.start_page);
  }
}

// 999999 is the last page the first portal accepts, since 1000000 is refused above.
TEST_F(CrawlControllerTest, LastPageFinishesPastMaxPage) {
  view.start_page = 999999;
  ResultPage(999999, {});

  crawl.StartSearch();
  EXPECT_EQ(host.navigations, std::vector<std::string>{ResultUrl(999999)});
  ASSERT_TRUE(clock.RunNextTick());

  EXPECT_EQ(CurrentPhase(), Phase::kIdle);
  // The page after the last one is shown and saved, so the next run is refused with the message.
  EXPECT_EQ(view.start_page, 1000000);
  EXPECT_EQ(host.navigations.size(), 1u);
  EXPECT_EQ(settings_writes, 1);
  EXPECT_EQ(page_at_write, 1000000);  // the next run starts there
  EXPECT_EQ(view.status_message, "搜索已经结束!"_gbk);

  crawl.StartSearch();
  EXPECT_EQ(view.messages, std::vector<std::string>{"起始搜索页数超过最大值！"_gbk});
}

// The new keyword resets the view's start page to 1; the running crawl keeps its own search
// address, so its next result page is page 2 of the old keyword, not page 6.
TEST_F(CrawlControllerTest, NewKeywordMidCrawlContinuesAtPage2OfTheOldSearch) {
  view.start_page = 5;
  ResultPage(5, {Contact("a")});
  ContactPages({"a"});

  Run("St");
  view.SetKeyword("other");
  EXPECT_EQ(view.start_page, 1);
  Run("t");

  EXPECT_EQ(host.navigations.back(), ResultUrl(2, "阿里巴巴"_gbk, "k"));
  EXPECT_EQ(view.current_page_text, "2");
}

// Changing the portal box mid-crawl, even to an unknown name, changes neither the addresses loaded
// nor the portal given to readers.
TEST_F(CrawlControllerTest, PortalIsTheOneChosenAtSearch) {
  ResultPage(1, {Contact("a")});
  ResultPage(2, {Contact("b")});
  ContactPages({"a", "b"});

  Run("St");
  view.portal = "慧聪中国"_gbk;
  Run("t");  // reads a, loads page 2 by the search address of the first portal
  EXPECT_EQ(host.navigations.back(), ResultUrl(2));
  view.portal = "no such portal";
  Run("t");  // still harvested and continued

  EXPECT_EQ(host.navigations.back(), Contact("b"));
  const Portal* portal_a = FindPortal("阿里巴巴"_gbk);
  // Three reader calls: harvest of page 1, reading a, harvest of page 2.
  EXPECT_EQ(reader_portals, (std::vector<const Portal*>{portal_a, portal_a, portal_a}));
  EXPECT_EQ(CurrentPhase(), Phase::kContactWait);
}

// Stop while page 1 waits; the tick ends the crawl.
TEST_F(CrawlControllerTest, FinishWritesSettingsBeforeTheFinishStatus) {
  ResultPage(1, {Contact("a")});
  view.start_page = 1;

  Run("SXt");

  EXPECT_EQ(settings_writes, 1);
  EXPECT_FALSE(result_poll_at_write);
  EXPECT_EQ(status_at_write, "终止搜索..."_gbk);
  EXPECT_EQ(view.status_message, "搜索已经结束!"_gbk);
  // The default 8000 ms interval.
  EXPECT_EQ(log.events.back(), "finished @8000");
}

TEST_F(CrawlControllerTest, ReaderErrorsMoveTheCrawlOn) {
  ResultPage(1, {Contact("a")});
  ResultPage(2, {Contact("b"), Contact("c")});
  harvest_fails_at = ResultUrl(2);
  ContactPages({"a", "c"});
  // The third field is whether the page has a body; without one, the test reader's BodyText fails.
  host.AddPage(Contact("b"), FakePage{"", {}, /*has_body=*/false});

  Run("Sttttt");

  // Page 2's harvest fails after queuing b and c: the cursor goes back to the
  // queue's start. Reading b fails: no record, the cursor stays on c.
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"page 1 @0", "contact a @8000", "page 2 @16000",
                                      "contact b @24000", "contact c @32000", "page 3 @40000"}));
  EXPECT_EQ(Companies(), (std::vector<std::string>{"a", "c"}));
}

// A reader error while stopping still finishes once: the harvest throwing on page 1, or contact a
// without a body.
TEST_F(CrawlControllerTest, ReaderErrorWhileStoppingFinishes) {
  struct {
    const char* script;
    bool harvest_fails;
  } cases[] = {{"SXt", true}, {"StXt", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    FakePageHost fresh;
    // The controller holds host by reference, so assigning a fresh one resets pages and
    // navigations for it.
    host = fresh;
    settings_writes = 0;
    ResultPage(1, {Contact("a")});
    host.AddPage(Contact("a"), FakePage{"", {}, /*has_body=*/false});
    harvest_fails_at = c.harvest_fails ? ResultUrl(1) : "";

    Run(c.script);

    EXPECT_EQ(CurrentPhase(), Phase::kIdle);
    EXPECT_EQ(settings_writes, 1);
    EXPECT_EQ(view.status_message, "搜索已经结束!"_gbk);
    EXPECT_EQ(results.RowCount(), 0u);
  }
}

// Built without readers, so the portals' own readers are used; the settings writer does nothing.
TEST_F(CrawlControllerTest, RealReadersErrorOnPageWithoutBodyGoesToNextPage) {
  // The portals' own readers: a result page without a body fails the harvest,
  // which leaves an empty queue.
  CrawlController real{host, result_poll, contact_poll,  autosave_timer,
                       view, results,     PortalHosts{}, [] {}};
  // Sends the result poll's ticks to this controller.
  result_poll.OnTick([&] { real.PollResultPage(); });
  host.AddPage(ResultUrl(1), FakePage{"", {}, /*has_body=*/false});

  real.StartSearch();
  ASSERT_TRUE(clock.RunNextTick());

  EXPECT_EQ(host.navigations, (std::vector<std::string>{ResultUrl(1), ResultUrl(2)}));
  // The failed harvest leaves nothing queued, so the next page loads at once.
  EXPECT_EQ(real.State().link_cursor, 0);
  EXPECT_EQ(real.State().link_queue.Count(), 0);
}

// Only the first settings write fails.
TEST_F(CrawlControllerTest, SettingsFailureInFinishTakesThePollsErrorPath) {
  ResultPage(1, {Contact("a"), Contact("b")});
  ContactPages({"a", "b"});
  settings_failures = 1;

  Run("StXt");

  // The first write fails before the finish status; the error path finishes
  // again, and that write succeeds. The record read before stays.
  EXPECT_EQ(settings_writes, 2);
  EXPECT_EQ(Companies(), std::vector<std::string>{"a"});
  EXPECT_EQ(view.status_message, "搜索已经结束!"_gbk);
  EXPECT_EQ(CurrentPhase(), Phase::kIdle);
  // Page 1 and contact a; contact b was never loaded.
  EXPECT_EQ(host.navigations.size(), 2u);
}

// Every write fails: the finish throws, its error path finishes again and throws, and that second
// error leaves the tick.
TEST_F(CrawlControllerTest, SecondErrorEscapesThePoll) {
  for (const char* script : {"SX", "StX"}) {
    SCOPED_TRACE(script);
    ResultPage(1, {Contact("a")});
    ContactPages({"a"});
    settings_writes = 0;
    settings_failures = -1;

    Run(script);
    // Thrown from the tick, through the fake clock, to the test.
    EXPECT_THROW(clock.RunNextTick(), Error);

    EXPECT_EQ(settings_writes, 2);
    EXPECT_FALSE(result_poll.Enabled());
    EXPECT_FALSE(contact_poll.Enabled());
    EXPECT_EQ(view.status_message, "终止搜索..."_gbk);  // the finish never got there
    EXPECT_TRUE(view.search_enabled);

    // Resets for the next script; the same controller runs it.
    settings_failures = 0;
    results.ClearTable();
  }
}

// Only http and https, in any letter case and with "//", are loaded; a leading blank, a relative
// address, one slash and other schemes are skipped.
TEST_F(CrawlControllerTest, OnlyWebAddressesAreLoaded) {
  ResultPage(
      1, {"file:///etc/passwd", "javascript:alert(1)", "HTTPS://c.test/A", "ftp://c.test/x",
          " http://c.test/lead", "c.test/relative", "http:/c.test/one-slash", "Http://c.test/b"});
  host.AddPage("HTTPS://c.test/A", FakePage{"A", {}});
  host.AddPage("Http://c.test/b", FakePage{"b", {}});

  // Tick one reads page 1 and loads A, tick two reads A and loads b, tick three reads b and loads
  // page 2.
  Run("Sttt");

  EXPECT_EQ(host.navigations, (std::vector<std::string>{ResultUrl(1), "HTTPS://c.test/A",
                                                        "Http://c.test/b", ResultUrl(2)}));
  EXPECT_EQ(Companies(), (std::vector<std::string>{"A", "b"}));
}

// 200000 unusable links, all skipped without a tick per link.
TEST_F(CrawlControllerTest, LongQueueOfBadAddressesGoesToNextPage) {
  std::vector<std::string> links;
  for (int i = 0; i < 200000; ++i) links.push_back("javascript:void(" + std::to_string(i) + ")");
  ResultPage(1, links);

  Run("St");

  EXPECT_EQ(host.navigations, (std::vector<std::string>{ResultUrl(1), ResultUrl(2)}));
  // The cursor ends past the whole queue.
  EXPECT_EQ(crawl.State().link_cursor, 200000);
  EXPECT_EQ(results.RowCount(), 0u);
}

// A new search while stopping must not let the old contact poll read the new result page.
TEST_F(CrawlControllerTest, SearchWhileStoppingDropsThePendingContactPoll) {
  ResultPage(1, {Contact("a")});
  ContactPages({"a"});
  Run("St");  // contact a loads at 8000, its poll is due at 16000
  // 9000 ms: contact a's poll is still pending.
  clock.Advance(1000);

  crawl.RequestStop();
  crawl.StartSearch();
  EXPECT_FALSE(contact_poll.Enabled());
  EXPECT_EQ(CurrentPhase(), Phase::kResultWait);
  clock.Advance(8000);

  // The result page is harvested by the result-page reader, not read as a
  // contact page, and the crawl goes on once.
  EXPECT_EQ(log.events, (std::vector<std::string>{"page 1 @0", "contact a @8000", "page 1 @9000",
                                                  "contact a @17000"}));
  // Contact a was loaded twice but never read, so no row.
  EXPECT_TRUE(results.RowCount() == 0);
  EXPECT_EQ(CurrentPhase(), Phase::kContactWait);
}

// Incomplete pages keep counting ticks; a new search, for each portal, starts from 0 at page 1 of
// that portal.
TEST_F(CrawlControllerTest, NewSearchResetsPollTicksForEveryPortal) {
  host.auto_complete = false;
  for (const std::string& portal : {"阿里巴巴"_gbk, "慧聪中国"_gbk, "万国商业"_gbk}) {
    SCOPED_TRACE(portal);
    view.portal = portal;
    Run("Sttt");
    ASSERT_EQ(crawl.State().page_wait.poll_ticks(), 3);
    Run("XS");
    EXPECT_EQ(crawl.State().page_wait.poll_ticks(), 0);
    EXPECT_EQ(host.navigations.back(), ResultUrl(1, portal));
    // The next portal's search starts while this one is stopping.
    Run("X");
  }
}

// Expected panel texts and button states after a script.
struct StatusCase {
  const char* script;
  std::array<std::string, 4> panels;  // 1, 3, 5, 6
  bool search, stop, login;
};

// A fresh view each case; page 7 is empty, so one tick moves on to 8, and 999999 is the default
// portal's last page.
TEST_F(CrawlControllerTest, StatusPanelsAndButtons) {
  const StatusCase cases[] = {
      {"", {"", "", "", ""}, true, true, true},
      {"X", {"", "", "", ""}, true, true, true},  // Stop at program start: nothing
      {"S", {"999999", "7", "0", "正在搜索..."_gbk}, false, true, false},
      {"St", {"999999", "8", "0", "正在搜索..."_gbk}, false, true, false},  // page 7 is empty
      {"SX", {"999999", "7", "0", "终止搜索..."_gbk}, true, false, true},
      {"SXt", {"999999", "7", "0", "搜索已经结束!"_gbk}, true, false, true},
      {"SXtX", {"999999", "7", "0", "搜索已经结束!"_gbk}, true, false, true},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.script);
    FakeSearchBarView fresh;
    view = fresh;
    view.keyword = "k";
    view.start_page = 7;
    ResultPage(7, {});
    // Drops any tick left pending by the previous case, as the same controller serves every case.
    result_poll.SetEnabled(false);

    Run(c.script);

    EXPECT_EQ(view.page_count_text, c.panels[0]);
    EXPECT_EQ(view.current_page_text, c.panels[1]);
    EXPECT_EQ(view.record_count_text, c.panels[2]);
    EXPECT_EQ(view.status_message, c.panels[3]);
    EXPECT_EQ(view.search_enabled, c.search);
    EXPECT_EQ(view.stop_enabled, c.stop);
    EXPECT_EQ(view.login_enabled, c.login);
    // Running exactly while the search button is off.
    EXPECT_EQ(crawl.IsRunning(), !c.search);
  }
}

// Accepted search empties the table and repaints once.
TEST_F(CrawlControllerTest, SearchEmptiesTheTable) {
  CompanyRecord old;
  old.company_name = "old";
  results.AppendRecord(old);

  Run("S");

  EXPECT_EQ(results.RowCount(), 0u);
  EXPECT_EQ(results.RecordCount(), 0);
  EXPECT_EQ(view.repaints, 1);
}

// The box is looked at only when a search starts and when a result page loads, not when a contact
// page loads.
TEST_F(CrawlControllerTest, AutosaveTimerFollowsTheBoxAtSearchAndResultPages) {
  ResultPage(1, {Contact("a")});
  ResultPage(2, {});
  ContactPages({"a"});
  view.autosave = true;

  Run("S");
  ASSERT_TRUE(autosave_timer.Enabled());
  // Kept to show that re-arming after a disarm gives a new countdown.
  std::int64_t due = autosave_timer.Due();

  Run("t");  // contact a loads: the box is not looked at
  view.autosave = false;
  EXPECT_TRUE(autosave_timer.Enabled());
  Run("t");  // page 2 loads
  EXPECT_FALSE(autosave_timer.Enabled());

  view.autosave = true;
  Run("t");  // page 2 is empty: page 3 loads
  EXPECT_TRUE(autosave_timer.Enabled());
  EXPECT_NE(autosave_timer.Due(), due);
  due = autosave_timer.Due();
  Run("Xt");  // the finish leaves a pending autosave armed
  EXPECT_EQ(CurrentPhase(), Phase::kIdle);
  EXPECT_TRUE(autosave_timer.Enabled());
  EXPECT_EQ(autosave_timer.Due(), due);

  view.autosave = false;
  Run("S");
  EXPECT_FALSE(autosave_timer.Enabled());
}

// Arming an already-armed timer leaves its due time alone.
TEST_F(CrawlControllerTest, ArmingAnArmedAutosaveKeepsItsCountdown) {
  ResultPage(1, {});
  view.autosave = true;
  Run("S");
  std::int64_t due = autosave_timer.Due();
  Run("ttt");  // three more result pages load
  // Page 1 is empty, and so are those after it, so each tick loads the next: start page 4.
  EXPECT_EQ(view.start_page, 4);
  EXPECT_EQ(autosave_timer.Due(), due);
}

// The headless crawl stops after a number of result pages this way.
class StopAtPage final : public CrawlObserver {
 public:
  // Requests a stop from inside the loading event for the chosen page.
  StopAtPage(CrawlController& crawl, int page) : crawl_(crawl), page_(page) {}
  void ResultPageLoading(int page) override {
    if (page == page_) crawl_.RequestStop();
  }

 private:
  CrawlController& crawl_;
  int page_;
};

// The stop comes before page 3 is navigated; the saved start page is 3, so the next run begins
// there.
TEST_F(CrawlControllerTest, ObserverCanStopBeforeAResultPageLoads) {
  StopAtPage stop(crawl, 3);
  crawl.AddObserver(&stop);

  Run("Stt");

  EXPECT_EQ(host.navigations, (std::vector<std::string>{ResultUrl(1), ResultUrl(2)}));
  EXPECT_EQ(CurrentPhase(), Phase::kIdle);
  EXPECT_EQ(settings_writes, 1);
  EXPECT_EQ(page_at_write, 3);
}

// Every event with the crawl's position, for the followers that log or
// journal a crawl.
class PositionLog final : public CrawlObserver {
 public:
  // The name prefix tells observers apart in a shared log.
  PositionLog(const CrawlController& crawl, std::string name, std::vector<std::string>& log)
      : crawl_(crawl), name_(std::move(name)), log_(log) {}

  void SearchStarted() override { Add("started " + crawl_.Position().keyword); }
  void ResultPageLoading(int page) override { Add("loading page " + std::to_string(page)); }
  void ResultPageRead(int page, int links, const PageOutcome& outcome) override {
    Add("read page " + std::to_string(page) + ": " + std::to_string(links) + " links" +
        Outcome(outcome));
  }
  // The position is read during the event: the cursor already points past the loading link, e.g.
  // "a 0/4 cursor 1".
  void ContactPageLoading(const std::string& url, int index, int queue_size) override {
    const CrawlPosition at = crawl_.Position();
    Add("loading " + Short(url) + " " + std::to_string(index) + "/" + std::to_string(queue_size) +
        " cursor " + std::to_string(at.link_cursor) + " page " + std::to_string(at.page));
  }
  // Skipped links are logged in full, as they need not carry the contact host.
  void ContactPageSkipped(const std::string& url, int index) override {
    Add("skipped " + url + " " + std::to_string(index));
  }
  void ContactPageRead(const std::string& url, bool row, const PageOutcome& outcome) override {
    Add("read " + Short(url) + (row ? ": row" : ": no row") + Outcome(outcome));
  }
  void SearchFinished() override { Add("finished"); }

 private:
  static std::string Short(const std::string& url) {
    return url.starts_with(kContactHost) ? url.substr(std::string_view(kContactHost).size()) : url;
  }
  // Appends ", timed out" and ", failed" as the outcome flags say.
  static std::string Outcome(const PageOutcome& outcome) {
    return std::string(outcome.timed_out ? ", timed out" : "") +
           (outcome.reader_failed ? ", failed" : "");
  }
  void Add(const std::string& what) { log_.push_back(name_ + what); }

  const CrawlController& crawl_;
  std::string name_;
  std::vector<std::string>& log_;
};

// Four links: a gives a row, the mailto link is skipped, gone was never added to the host so its
// read fails, and b gives no row.
TEST_F(CrawlControllerTest, ObserversHearEveryPageWithItsOutcomeAndPosition) {
  view.keyword = "kw";
  const std::string first = ResultUrl(1, "阿里巴巴"_gbk, "kw");
  host.AddPage(first, FakePage{"", {Contact("a"), "mailto:x@y", Contact("gone"), Contact("b")}});
  ContactPages({"a"});
  host.AddPage(Contact("b"), FakePage{"", {}});  // read, but no record
  std::vector<std::string> events;
  PositionLog positions(crawl, "", events);
  crawl.AddObserver(&positions);

  // Ticks read page 1, a, then gone, and load b.
  Run("Sttt");
  host.auto_complete = false;                                          // page 2 never completes
  for (int i = 0; i <= CrawlController::kStalledTicks; ++i) Run("t");  // b, then page 2 waits
  Run("X");
  while (result_poll.Enabled() || contact_poll.Enabled()) Run("t");

  // The loop and the stop ticks after it end both polls.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "started kw",
                        "loading page 1",
                        "read page 1: 4 links",
                        "loading a 0/4 cursor 1 page 1",
                        "read a: row",
                        "skipped mailto:x@y 1",
                        "loading gone 2/4 cursor 3 page 1",
                        "read gone: no row, failed",  // no such page: the reader throws
                        "loading b 3/4 cursor 4 page 1",
                        "read b: no row",
                        "loading page 2",
                        "read page 2: 0 links, timed out",  // Stop came meanwhile: not read
                        "finished",
                    }));
  // The observer is a local: it is removed before it goes out of scope.
  crawl.RemoveObserver(&positions);
}

// Observers hear events in the order added; a stop from the middle one keeps the page's loading
// from the third, but both finish.
TEST_F(CrawlControllerTest, ObserversAreToldInOrderAndAStopHidesThePageFromLaterOnes) {
  ResultPage(1, {});
  std::vector<std::string> events;
  PositionLog first(crawl, "1 ", events), second(crawl, "2 ", events);
  StopAtPage stop(crawl, 2);
  crawl.AddObserver(&first);
  crawl.AddObserver(&stop);
  crawl.AddObserver(&second);

  Run("St");

  EXPECT_EQ(events, (std::vector<std::string>{"1 started k", "2 started k", "1 loading page 1",
                                              "2 loading page 1", "1 read page 1: 0 links",
                                              "2 read page 1: 0 links", "1 loading page 2",
                                              "1 finished", "2 finished"}));
  EXPECT_EQ(host.navigations, std::vector<std::string>{ResultUrl(1)});
  crawl.RemoveObserver(&first);
  crawl.RemoveObserver(&stop);
  crawl.RemoveObserver(&second);
}

// Pages that give no row, whatever their body holds; the crawl goes on at
// the pace with the next queued page.
struct SilentPageCase {
  // A contact page that yields no row and where the next load comes.
  const char* name;
  FakePage page;
  std::int64_t next_load_ms;  // when contact b is loaded, with pace 1
  int stops;                  // StopLoading calls
};

void PrintTo(const SilentPageCase& c, std::ostream* os) { *os << c.name; }

class CrawlSilentContactPageTest : public CrawlControllerTest,
                                   public ::testing::WithParamInterface<SilentPageCase> {};

// Pace 1: n loads at 1000 and is read 8000 later, at 9000, when a loads. A 404 or 500 page with a
// body is read at the next tick, 10000, giving no row; only the silent page is stopped.
TEST_P(CrawlSilentContactPageTest, GivesNoRowAndTheCrawlGoesOn) {
  const SilentPageCase& c = GetParam();
  view.pace = 1;
  ResultPage(1, {Contact("n"), Contact("a"), Contact("b")});
  host.AddPage(Contact("a"), c.page);
  ContactPages({"n", "b"});

  crawl.StartSearch();
  clock.Advance(c.next_load_ms);

  EXPECT_EQ(log.events.back(), "contact b @" + std::to_string(c.next_load_ms));
  EXPECT_EQ(host.stops, c.stops);
  clock.Advance(1000);
  // After b's poll 1000 ms on: rows n and b, and page 2 loading.
  EXPECT_EQ(Companies(), (std::vector<std::string>{"n", "b"}));
  EXPECT_EQ(host.navigations.back(), ResultUrl(2));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pages, CrawlSilentContactPageTest,
    ::testing::Values(
        // Page a loads at 9 s (n is read at the first contact poll, 8 s after
        // its load); ticks come every second: the 21st without a document is
        // too soon, it is given up after 30 s.
        SilentPageCase{"NeverAnswers", {.body = "a\r\n", .answers = false}, 9000 + 30000, 1},
        SilentPageCase{"NotFoundWithBody", {.body = "a\r\n", .http_status = 404}, 9000 + 1000, 0},
        SilentPageCase{"ServerErrorWithBody", {.body = "a\r\n", .http_status = 500}, 9000 + 1000, 0}),
    [](const ::testing::TestParamInfo<SilentPageCase>& info) { return std::string(info.param.name); });
// clang-format on

// (pace, when a page without a document is given up)
class CrawlGiveUpTest : public CrawlControllerTest,
                        public ::testing::WithParamInterface<std::pair<int, std::int64_t>> {};

// Result page 1 never answers; page 2 is empty.
TEST_P(CrawlGiveUpTest, PageWithoutDocumentIsGivenUpAfter20TicksAndAtLeast30s) {
  view.pace = GetParam().first;
  host.AddPage(ResultUrl(1), FakePage{.answers = false});
  ResultPage(2, {});

  crawl.StartSearch();
  const std::int64_t limit = GetParam().second;
  // One millisecond before the limit nothing is given up.
  clock.Advance(limit - 1);
  EXPECT_EQ(host.navigations.size(), 1u);
  EXPECT_EQ(host.stops, 0);

  clock.Advance(1);
  EXPECT_EQ(host.stops, 1);
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"page 1 @0",
                                      "given up " + ResultUrl(1) + " after " +
                                          std::to_string(limit) + " @" + std::to_string(limit),
                                      "page 2 @" + std::to_string(limit)}));
  // The wait's counts start afresh for page 2.
  EXPECT_EQ(crawl.State().page_wait.empty_ticks(), 0);
}

// Pace 1: 20 ticks are only 20 s, so the 30th tick; pace 2 and 20: the 21st.
INSTANTIATE_TEST_SUITE_P(Paces, CrawlGiveUpTest,
                         ::testing::Values(std::pair{1, 30000}, std::pair{2, 42000},
                                           std::pair{20, 420000}));

// (pace, how long after its load the first contact page of the program is
// given up when it never answers) Its poll keeps 8 s until a document
// appears; the wait still ends when a page loaded at the pace would end it.
class CrawlFirstContactGiveUpTest
    : public CrawlControllerTest,
      public ::testing::WithParamInterface<std::pair<int, std::int64_t>> {};

// The first contact poll keeps 8 s while a never answers; the give-up still comes when a page
// loaded at the pace would be given up.
TEST_P(CrawlFirstContactGiveUpTest, SilentFirstContactPageIsGivenUpByTheTimeWaited) {
  const auto [pace, waited] = GetParam();
  view.pace = pace;
  ResultPage(1, {Contact("a"), Contact("b")});
  host.AddPage(Contact("a"), FakePage{.body = "a\r\n", .answers = false});
  ContactPages({"b"});

  crawl.StartSearch();
  // Contact a loads at the first result poll, one pace in.
  const std::int64_t loaded = pace * 1000;
  clock.Advance(loaded + waited - 1);
  EXPECT_EQ(log.events.back(), "contact a @" + std::to_string(loaded));

  clock.Advance(1);
  EXPECT_EQ(host.stops, 1);
  EXPECT_EQ(log.events.back(), "contact b @" + std::to_string(loaded + waited));
}

// Pace 1: the fourth 8 s tick passes 30 s; pace 2: 42 s, the sixth; pace 8:
// the 21st tick, as for any page at that pace.
INSTANTIATE_TEST_SUITE_P(Paces, CrawlFirstContactGiveUpTest,
                         ::testing::Values(std::pair{1, 32000}, std::pair{2, 48000},
                                           std::pair{8, 168000}));

// A second result page that gives nothing, with a 404 or no answer, must not send the crawl back
// through page 1's queue: a is loaded once.
TEST_F(CrawlControllerTest, ResultPageGivingNothingDoesNotWalkTheLastQueueAgain) {
  view.pace = 1;
  ResultPage(1, {Contact("a")});
  ContactPages({"a"});
  for (FakePage page : {FakePage{.links = {Contact("a")}, .http_status = 404},
                        FakePage{.links = {Contact("a")}, .answers = false}}) {
    SCOPED_TRACE(page.http_status);
    // Each round restarts the search from page 1 with a clean navigation list.
    host.navigations.clear();
    host.AddPage(ResultUrl(2), page);
    ResultPage(3, {});
    view.start_page = 1;
    crawl.StartSearch();
    clock.Advance(60000);
    ASSERT_GE(host.navigations.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(host.navigations.begin(), host.navigations.begin() + 5),
              (std::vector<std::string>{ResultUrl(1), Contact("a"), ResultUrl(2), ResultUrl(3),
                                        ResultUrl(4)}));
    // Pace 1: the next tick, within 1000 ms, ends the crawl before the next round.
    crawl.RequestStop();
    clock.Advance(1000);
  }
}

// Pace 5: a loads at 5000, b at 13000 after a's 8 s first poll; three ticks later, at 28000, Stop.
TEST_F(CrawlControllerTest, StopDuringAWaitWithoutDocumentEndsAtTheNextTickKeepingRows) {
  view.pace = 5;
  ResultPage(1, {Contact("a"), Contact("b")});
  ContactPages({"a"});
  host.AddPage(Contact("b"), FakePage{.body = "b\r\n", .answers = false});

  crawl.StartSearch();
  clock.Advance(5000 + 8000);
  ASSERT_EQ(log.events.back(), "contact b @13000");
  clock.Advance(3 * 5000);
  crawl.RequestStop();
  EXPECT_EQ(settings_writes, 0);

  clock.Advance(5000);
  EXPECT_EQ(settings_writes, 1);
  // At the next tick b has no document, so the crawl ends at once, stopping its load.
  EXPECT_EQ(log.events.back(), "finished @33000");
  EXPECT_EQ(host.stops, 1);
  EXPECT_EQ(Companies(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(CurrentPhase(), Phase::kIdle);
  // No timer is left pending.
  EXPECT_FALSE(clock.RunNextTick());
}

// The end of the results and the pauses on blocked pages, as the window and
// the headless crawl follow them.
class EndAndBlockLog final : public CrawlObserver {
 public:
  // Logs ends and blocks as the window and headless crawl would see them.
  void ResultPageRead(int page, int links, const PageOutcome&) override {
    events.push_back("read page " + std::to_string(page) + ": " + std::to_string(links));
  }
  void ContactPageRead(const std::string& url, bool row, const PageOutcome&) override {
    // Contact addresses are shown without the contact host.
    events.push_back("read " + url.substr(std::string_view(kContactHost).size()) +
                     (row ? ": row" : ": no row"));
  }
  void ResultsEnded(int first_empty_page) override {
    events.push_back("ended at " + std::to_string(first_empty_page));
  }
  void PageBlocked(const std::string& url, int status, const std::string& marker) override {
    // Appends " marker" when a block marker was found.
    events.push_back("blocked " + std::to_string(status) + (marker.empty() ? "" : " marker"));
    blocked_urls.push_back(url);
  }
  void SearchFinished() override { events.push_back("finished"); }

  std::vector<std::string> events;
  std::vector<std::string> blocked_urls;
};

// A verification page body in GBK, built once.
const std::string& VerificationPage() {
  static const std::string kPage = "\r\n安全验证\r\n请输入验证码："_gbk;
  return kPage;
}

// A row of result pages and where an end after empty pages should come.
struct EndCase {
  const char* name;
  int end_after;  // SetEndAfterEmptyPages
  // Result pages from page 1: L lists a company, E lists none, V is a
  // verification page the first time and empty when loaded again, T is
  // refused with HTTP 429 the first time, F cannot be read (no body).
  const char* pages;
  int ended_at;  // the first empty page told and saved; 0: the crawl goes on
  int loads;     // result-page loads when it ended, or after the script's pages
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class CrawlEndTest : public CrawlControllerTest, public ::testing::WithParamInterface<EndCase> {};

// V and T pages are added only for their first load; while paused the loop puts an empty page at
// the same number and continues, so the second reading is empty. The loop ends when the crawl
// stops or passes the script's pages.
TEST_P(CrawlEndTest, EmptyPagesInARowEndTheSearchAtTheFirstOfThem) {
  const EndCase& c = GetParam();
  const std::string pages = c.pages;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const int page = static_cast<int>(i) + 1;
    const std::string name = "c" + std::to_string(page);
    switch (pages[i]) {
      case 'L':
        ResultPage(page, {Contact(name)});
        ContactPages({name});
        break;
      case 'E':
        ResultPage(page, {});
        break;
      case 'V':
        host.AddPage(ResultUrl(page), FakePage{VerificationPage(), {}});
        break;
      case 'T':
        host.AddPage(ResultUrl(page), FakePage{"", {}, true, 429});
        break;
      case 'F':
        host.AddPage(ResultUrl(page), FakePage{"", {}, false});
        break;
    }
  }
  EndAndBlockLog ends;
  crawl.AddObserver(&ends);
  crawl.SetEndAfterEmptyPages(c.end_after);

  crawl.StartSearch();
  for (int i = 0; i < 40 && crawl.IsRunning() && view.start_page <= int(pages.size()); ++i) {
    if (crawl.IsPaused()) {
      ResultPage(view.start_page, {});  // verified: the page lists nothing after all
      crawl.ContinueAfterBlock();
      continue;
    }
    ASSERT_TRUE(clock.RunNextTick());
  }

  // Result-page loads only; a reloaded blocked page counts twice.
  const int loads = static_cast<int>(
      std::count_if(host.navigations.begin(), host.navigations.end(),
                    [](const std::string& url) { return !url.starts_with(kContactHost); }));
  EXPECT_EQ(loads, c.loads);
  if (c.ended_at == 0) {
    EXPECT_TRUE(crawl.IsRunning());
    EXPECT_EQ(std::count(ends.events.begin(), ends.events.end(), "finished"), 0);
  } else {
    EXPECT_FALSE(crawl.IsRunning());
    EXPECT_EQ(CurrentPhase(), Phase::kIdle);
    // "ended at" is told just before "finished".
    EXPECT_EQ(ends.events.end()[-2], "ended at " + std::to_string(c.ended_at));
    EXPECT_EQ(ends.events.back(), "finished");
    EXPECT_EQ(settings_writes, 1);
    EXPECT_EQ(page_at_write, c.ended_at);
    // E.g. LEFEE with 3: pages 2, 4 and 5 are empty, while unreadable page 3 neither counts nor
    // breaks the run; ended at 2 after five loads.
    EXPECT_EQ(view.status_message,
              "第"_gbk + std::to_string(c.ended_at) + "页起没有搜索结果，搜索已经结束!"_gbk);
  }
  crawl.RemoveObserver(&ends);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, CrawlEndTest,
    ::testing::Values(
        EndCase{"ThreeEmptyPages", 3, "LLEEEL", 3, 5},
        EndCase{"CompaniesBetweenStartTheCountAnew", 3, "EELEEE", 4, 6},
        EndCase{"EmptyFromTheFirstPage", 3, "EEEL", 1, 3},
        EndCase{"OneEmptyPageIsEnough", 1, "LEL", 2, 2},
        EndCase{"OffWalksOn", 0, "LEEEEE", 0, 7},
        // A blocked page is loaded again and only its second reading counts.
        EndCase{"VerificationPageCountsAsNone", 3, "LEVE", 2, 5},
        EndCase{"RefusedPageCountsAsNone", 3, "LETE", 2, 5},
        // A page that could not be read says nothing of where results end.
        EndCase{"UnreadablePageCountsAsNone", 3, "LEFEE", 2, 5}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });
// clang-format on

struct BlockCase {
  // A refusal on contact b and what the block event should carry.
  const char* name;
  FakePage refusal;  // what contact page "b" answers first
  int status;        // told with the block
  bool marker;       // told with a marker
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

// Observer added at construction and removed at destruction, before blocks is destroyed. Any of
// 403, 429 or 503 blocks whatever the body; a status of 0 blocks through the marker text.
class CrawlBlockTest : public CrawlControllerTest, public ::testing::WithParamInterface<BlockCase> {
 protected:
  CrawlBlockTest() { crawl.AddObserver(&blocks); }
  ~CrawlBlockTest() override { crawl.RemoveObserver(&blocks); }

  // Result page 1 lists a, b, c; b answers with the case's refusal.
  void StartAndRunIntoTheBlock() {
    // Tick one reads page 1 and loads a, tick two reads a and loads b, tick three reads b and
    // pauses.
    ResultPage(1, {Contact("a"), Contact("b"), Contact("c")});
    ContactPages({"a", "b", "c"});
    host.AddPage(Contact("b"), GetParam().refusal);
    Run("Sttt");
  }

  EndAndBlockLog blocks;
};

// A pause stops both polls and reports nothing as read; Continue loads the same page again and
// resumes.
TEST_P(CrawlBlockTest, PausesInPlaceAndContinueLoadsTheSamePageAgain) {
  const BlockCase& c = GetParam();
  StartAndRunIntoTheBlock();

  EXPECT_TRUE(crawl.IsPaused());
  EXPECT_TRUE(crawl.IsRunning());
  EXPECT_FALSE(result_poll.Enabled());
  EXPECT_FALSE(contact_poll.Enabled());
  EXPECT_EQ(blocks.events.back(),
            "blocked " + std::to_string(c.status) + (c.marker ? " marker" : ""));
  EXPECT_EQ(blocks.blocked_urls, (std::vector<std::string>{Contact("b")}));
  EXPECT_EQ(view.status_message, "网站要求验证：请在浏览器中完成验证，然后点击“继续”"_gbk);
  // Nothing was told as read, so the journal still stands before b.
  EXPECT_EQ(std::count(blocks.events.begin(), blocks.events.end(), "read b: no row"), 0);
  EXPECT_EQ(crawl.Position().page, 1);
  // Ticks of a paused crawl change nothing.
  EXPECT_FALSE(clock.RunNextTick());

  // Replacing b's page stands for a passed verification.
  ContactPages({"b"});  // the user passed the verification
  crawl.ContinueAfterBlock();
  EXPECT_FALSE(crawl.IsPaused());
  EXPECT_EQ(host.navigations.back(), Contact("b"));
  EXPECT_EQ(view.status_message, "正在搜索..."_gbk);
  EXPECT_FALSE(view.search_enabled);
  // Reads b and loads c, then reads c.
  Run("tt");
  EXPECT_EQ(Companies(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(settings_writes, 0);
}

// Stop while paused finishes at once, without a tick, keeping row a and saving page 1.
TEST_P(CrawlBlockTest, StopWhilePausedFinishesAtOnceKeepingEveryRow) {
  StartAndRunIntoTheBlock();
  ASSERT_TRUE(crawl.IsPaused());

  crawl.RequestStop();

  EXPECT_FALSE(crawl.IsPaused());
  EXPECT_EQ(CurrentPhase(), Phase::kIdle);
  EXPECT_EQ(Companies(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(settings_writes, 1);
  EXPECT_EQ(page_at_write, 1);
  EXPECT_EQ(view.status_message, "搜索已经结束!"_gbk);
  EXPECT_EQ(blocks.events.back(), "finished");
  crawl.ContinueAfterBlock();  // too late: nothing
  EXPECT_EQ(CurrentPhase(), Phase::kIdle);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, CrawlBlockTest,
    ::testing::Values(
        BlockCase{"Forbidden", FakePage{"", {}, true, 403}, 403, false},
        BlockCase{"TooManyRequests", FakePage{"b\r\n", {}, true, 429}, 429, false},
        BlockCase{"Unavailable", FakePage{"", {}, true, 503}, 503, false},
        BlockCase{"VerificationPage", FakePage{VerificationPage(), {}}, 0, true}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(CrawlControllerTest, PagesThatGiveSomethingAreNeverTakenForVerificationPages) {
  // A company whose page mentions a picture code of its own login box.
  host.AddPage(ResultUrl(1), FakePage{VerificationPage(), {Contact("a")}});
  // A contact page giving a row, and a result page giving links, are not checked for the marker
  // text.
  host.AddPage(Contact("a"), FakePage{"a\r\n请输入验证码"_gbk, {}});
  ResultPage(2, {});

  Run("Stt");

  EXPECT_FALSE(crawl.IsPaused());
  EXPECT_EQ(Companies(), (std::vector<std::string>{"a"}));
}

// An empty marker list for a portal's key turns the text check off: the verification page is read
// as an empty result page.
TEST_F(CrawlControllerTest, EmptyMarkerListTurnsTheTextCheckOff) {
  PortalHosts hosts;
  hosts.SetBlockMarkers("PortalABlockMarkers", {});
  CrawlController unchecked{host,     result_poll, contact_poll, autosave_timer,
                            view,     results,     hosts,        [this] { WriteSettings(); },
                            Readers()};
  result_poll.OnTick([&] { unchecked.PollResultPage(); });
  host.AddPage(ResultUrl(1), FakePage{VerificationPage(), {}});
  // One empty page ends the results, so the crawl finishes at page 1.
  unchecked.SetEndAfterEmptyPages(1);

  unchecked.StartSearch();
  ASSERT_TRUE(clock.RunNextTick());

  EXPECT_FALSE(unchecked.IsPaused());
  EXPECT_FALSE(unchecked.IsRunning());  // read as an empty page: the end of the results
  EXPECT_EQ(page_at_write, 1);
}

}  // namespace
}  // namespace quorvana
