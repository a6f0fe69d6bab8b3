#include "crawl/crawl_controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "io/error.h"
#include "support/fake_page_host.h"
#include "support/fake_search_bar_view.h"
#include "support/fake_timer.h"

namespace quorvana {
namespace {

using quorvana::testing::FakeClock;
using quorvana::testing::FakePage;
using quorvana::testing::FakePageHost;
using quorvana::testing::FakeSearchBarView;
using quorvana::testing::FakeTimer;

constexpr const char* kContactHost = "http://c.test/";

std::string ResultUrl(int page, const char* portal_name = "阿里巴巴", const char* keyword = "k") {
  const PortalProfile& portal = *FindPortal(portal_name);
  return ResultPageUrl(portal, BuildSearchAddress(portal, PortalHosts{}, keyword), page);
}

std::string Contact(const std::string& name) { return kContactHost + name; }

// What the observer saw, with the fake time of each event.
class EventLog final : public CrawlObserver {
 public:
  explicit EventLog(const FakeClock& clock) : clock_(clock) {}

  void ResultPageLoading(int page) override { Add("page " + std::to_string(page), true); }
  void ContactPageLoading(const std::string& url) override {
    std::string shown = url.starts_with(kContactHost) ? url.substr(7 + 7) : url;
    Add("contact " + shown, true);
  }
  void SearchFinished() override { Add("finished", false); }

  std::vector<std::string> events;
  std::vector<std::int64_t> load_times;

 private:
  void Add(const std::string& what, bool load) {
    events.push_back(what + " @" + std::to_string(clock_.Now()));
    if (load) load_times.push_back(clock_.Now());
  }
  const FakeClock& clock_;
};

enum class Phase { kIdle, kResultWait, kContactWait, kStopping, kInconsistent };

class CrawlControllerTest : public ::testing::Test {
 protected:
  CrawlControllerTest() {
    view.keyword = "k";
    timer1.OnTick([this] { crawl.Timer1Timer(); });
    timer2.OnTick([this] { crawl.Timer2Timer(); });
    crawl.SetObserver(&log);
  }

  // Readers free of portal rules: every link is queued as it is; a contact
  // page's first line is the company, its address the web site.
  CrawlReaders Readers() {
    return {
        [this](PortalId portal, const PortalHosts&, PageHost& page_host, LinkQueue& queue,
               std::string& work_line) {
          reader_portals.push_back(portal);
          queue.Clear();
          for (int i = 0; i < page_host.LinkCount(); ++i) {
            work_line = page_host.LinkAt(i);
            queue.AddUnique(work_line);
          }
          if (host.current == harvest_fails_at) throw Error("broken link list");
        },
        [this](PortalId portal, PageHost& page_host, const std::string& url,
               text::PageLines& page_text, std::string&) -> std::optional<CompanyRecord> {
          reader_portals.push_back(portal);
          page_text.Assign(page_host.BodyText());
          if (page_text.Count() == 0) return std::nullopt;
          CompanyRecord record;
          record.CompanyName = page_text.Line(0);
          record.WebSite = url;
          return record;
        }};
  }

  void WriteSettings() {
    ++settings_writes;
    status_at_write = view.status[6];
    page_at_write = view.start_page;
    timer1_at_write = timer1.Enabled();
    if (settings_failures != 0) {
      if (settings_failures > 0) --settings_failures;
      throw Error("File access denied");
    }
  }

  void ResultPage(int page, std::vector<std::string> links) {
    host.AddPage(ResultUrl(page), FakePage{"", std::move(links)});
  }
  void ContactPages(std::vector<std::string> names) {
    for (const std::string& name : names) host.AddPage(Contact(name), FakePage{name + "\r\n", {}});
  }

  Phase CurrentPhase() const {
    bool t1 = timer1.Enabled(), t2 = timer2.Enabled();
    bool stop = crawl.State().StopRequested;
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
        case 'S': crawl.SpeedButton2Click(); break;
        case 'X': crawl.SpeedButton3Click(); break;
        case 't': ASSERT_TRUE(clock.RunNextTick()) << script; break;
        default: FAIL() << "bad script " << script;
      }
    }
  }

  std::vector<std::string> Companies() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < results.RowCount(); ++i) names.push_back(results.Row(i).CompanyName);
    return names;
  }

  FakeClock clock;
  FakeTimer timer1{clock, "Timer1", 8000};
  FakeTimer timer2{clock, "Timer2", 8000};
  FakeTimer timer3{clock, "Timer3", 600000};
  FakePageHost host;
  FakeSearchBarView view;
  ResultsTable results;
  EventLog log{clock};

  std::vector<PortalId> reader_portals;
  std::string harvest_fails_at;  // the result page whose harvest throws after queuing
  int settings_writes = 0;
  int settings_failures = 0;  // the next n writes fail; -1: all of them
  std::string status_at_write;
  int page_at_write = 0;
  bool timer1_at_write = true;

  CrawlController crawl{host, timer1, timer2, timer3, view, results, PortalHosts{},
                        [this] { WriteSettings(); }, Readers()};
};

struct TransitionCase {
  const char* name;
  int start_page;
  std::vector<std::string> links;  // contact pages listed on the first result page
  bool documents;                  // a document appears at once
  bool complete;                   // and reports completion at once
  const char* script;
  Phase phase;
  int navigations;
  int poll_ticks;
  int link_cursor;
  int records;
  int settings_writes;
};

void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

class CrawlTransitionTest : public CrawlControllerTest,
                            public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(CrawlTransitionTest, EndsInState) {
  const TransitionCase& c = GetParam();
  view.start_page = c.start_page;
  host.documents_appear = c.documents;
  host.auto_complete = c.complete;
  std::vector<std::string> links;
  for (const std::string& name : c.links) links.push_back(Contact(name));
  ResultPage(c.start_page, links);
  ContactPages({"a", "b"});

  Run(c.script);

  EXPECT_EQ(CurrentPhase(), c.phase);
  EXPECT_EQ(static_cast<int>(host.navigations.size()), c.navigations);
  EXPECT_EQ(crawl.State().PollTicks, c.poll_ticks);
  EXPECT_EQ(crawl.State().LinkCursor, c.link_cursor);
  EXPECT_EQ(static_cast<int>(results.RowCount()), c.records);
  EXPECT_EQ(settings_writes, c.settings_writes);
}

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
        // The result page is still harvested, but none of its contacts loaded.
        TransitionCase{"StoppedResultRead", 1, {"a"}, true, true, "SXt", Phase::kIdle, 1, 0, 0, 0, 1},
        TransitionCase{"StopContactWait", 1, {"a", "b"}, true, true, "StX", Phase::kStopping, 2, 0, 1, 0, 0},
        // The contact page's record is still appended.
        TransitionCase{"StoppedContactRead", 1, {"a", "b"}, true, true, "StXt", Phase::kIdle, 2, 0, 1, 1, 1},
        // A stopped wait whose page never gets a document stays Stopping.
        TransitionCase{"StoppedNoDocument", 1, {"a"}, false, true, "SXtt", Phase::kStopping, 1, 0, 0, 0, 0},
        TransitionCase{"StopAfterFinish", 1, {"a"}, true, true, "SXtX", Phase::kIdle, 1, 0, 0, 0, 1},
        TransitionCase{"SearchAfterFinish", 1, {"a"}, true, true, "SXtS", Phase::kResultWait, 2, 0, 0, 0, 1}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvana
