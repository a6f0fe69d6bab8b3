// One crawl session over fake time: the ticks of its own timers drive the
// controller and the autosaver, the end of a search writes the settings file
// only when asked, and followers register on the session's table and
// controller.
#include "session/crawl_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/text_file.h"
#include "settings/settings_file.h"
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
using testing::TempDir;

class CountingCursor final : public BusyCursor {
 public:
  void SetBusy(bool busy) override { busy_calls += busy ? 1 : 0; }
  int busy_calls = 0;
};

class RowCounter final : public ResultsListener, public CrawlObserver {
 public:
  void RowAppended(std::size_t, int) override { ++rows; }
  void SearchFinished() override { ++finished; }
  int rows = 0;
  int finished = 0;
};

class CrawlSessionTest : public ::testing::Test {
 protected:
  // Readers without portal rules: every link is queued, every contact page
  // gives a row named by its address.
  static CrawlReaders Readers() {
    return {[](const Portal&, const PortalHosts&, PageHost& host, LinkQueue& queue) {
              queue.Clear();
              for (int i = 0; i < host.LinkCount(); ++i) queue.AddUnique(host.LinkAt(i));
            },
            [](const Portal&, PageHost&, const std::string& url,
               text::PageLines&) -> std::optional<CompanyRecord> {
              CompanyRecord record;
              record.company_name = url;
              return record;
            }};
  }

  std::unique_ptr<CrawlSession> MakeSession(bool finish_writes_settings) {
    return std::make_unique<CrawlSession>(
        host, timers, view, cursor,
        CrawlSessionSetup{PortalHosts{}, dir.path(), finish_writes_settings}, Readers());
  }

  // One result page with two contact pages; page 2 is empty.
  void OnePageOfTwo() {
    const Portal& portal = *FindPortal("阿里巴巴"_gbk);
    SearchAddress address = BuildSearchAddress(portal, PortalHosts{}, view.keyword);
    host.AddPage(ResultPageUrl(portal, address, 1),
                 FakePage{"", {"http://c.test/a", "http://c.test/b"}});
    host.AddPage("http://c.test/a", FakePage{"a", {}});
    host.AddPage("http://c.test/b", FakePage{"b", {}});
  }

  TempDir dir;
  FakeClock clock;
  FakeTimerFactory timers{clock};
  FakePageHost host;
  FakeSearchBarView view;
  CountingCursor cursor;
};

TEST_F(CrawlSessionTest, TicksOfItsTimersRunTheCrawlToItsEnd) {
  OnePageOfTwo();
  auto session = MakeSession(true);
  RowCounter follower;
  session->results().AddListener(&follower);
  session->controller().AddObserver(&follower);

  session->StartSearch();
  EXPECT_TRUE(session->IsRunning());
  EXPECT_TRUE(session->PollArmed());
  // Page 1, contacts a and b, then Stop while page 2 loads.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(clock.RunNextTick());
  session->RequestStop();
  while (session->PollArmed()) ASSERT_TRUE(clock.RunNextTick());

  EXPECT_FALSE(session->IsRunning());
  EXPECT_EQ(session->results().RowCount(), 2u);
  EXPECT_EQ(follower.rows, 2);
  EXPECT_EQ(follower.finished, 1);
  EXPECT_TRUE(io::FileExists(SettingsPath(dir.path())));
  session->results().RemoveListener(&follower);
  session->controller().RemoveObserver(&follower);
}

TEST_F(CrawlSessionTest, BatchSessionLeavesTheSettingsFileAlone) {
  OnePageOfTwo();
  auto session = MakeSession(false);
  session->StartSearch();
  session->RequestStop();
  while (session->PollArmed()) ASSERT_TRUE(clock.RunNextTick());
  EXPECT_FALSE(session->IsRunning());
  EXPECT_FALSE(io::FileExists(SettingsPath(dir.path())));

  // "进程" writes it whatever the end of a search does.
  session->SaveProgress();
  EXPECT_TRUE(io::FileExists(SettingsPath(dir.path())));
}

TEST_F(CrawlSessionTest, AutosaveTickWritesTheRowsTenMinutesAfterSearch) {
  OnePageOfTwo();
  view.autosave = true;
  auto session = MakeSession(true);
  session->StartSearch();
  ASSERT_TRUE(timers.Find("autosaveTimer")->Enabled());
  clock.Advance(3 * 8000);  // page 1 and both contact pages are read
  ASSERT_EQ(session->results().RowCount(), 2u);
  session->RequestStop();
  clock.Advance(600000);

  EXPECT_FALSE(timers.Find("autosaveTimer")->Enabled());
  EXPECT_TRUE(io::FileExists(dir.File("autosave.txt")));
  EXPECT_EQ(cursor.busy_calls, 1);
}

}  // namespace
}  // namespace quorvana
