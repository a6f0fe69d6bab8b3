#include "crawl/page_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvana {
namespace {

using Verdict = PageWait::Verdict;

// What a page shows at each tick, one letter a tick: '-' no document, 'l' a
// document still loading, 'c' a complete one.
struct WaitCase {
  const char* name;
  int pace_ms;
  int interval_ms;
  int http_status;
  std::string ticks;
  bool stop_before_last;  // Stop comes just before the last tick
  Verdict last;           // the verdict of the last tick; every earlier one waits
  bool timed_out;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

class PageWaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(PageWaitTest, EndsAtTheRightTickWithTheRightVerdict) {
  const WaitCase& c = GetParam();
  PageWait wait;
  wait.Start();
  for (std::size_t i = 0; i < c.ticks.size(); ++i) {
    const bool last = i + 1 == c.ticks.size();
    PageWait::Tick tick;
    tick.interval_ms = c.interval_ms;
    tick.pace_ms = c.pace_ms;
    tick.has_document = c.ticks[i] != '-';
    tick.complete = c.ticks[i] == 'c';
    tick.http_status = tick.has_document ? c.http_status : 0;
    tick.stop_requested = last && c.stop_before_last;
    const Verdict verdict = wait.OnTick(tick);
    SCOPED_TRACE("tick " + std::to_string(i + 1));
    if (!last) {
      ASSERT_FALSE(PageWait::Done(verdict)) << static_cast<int>(verdict);
      continue;
    }
    EXPECT_EQ(verdict, c.last);
    EXPECT_TRUE(PageWait::Done(verdict));
    EXPECT_EQ(wait.timed_out(), c.timed_out);
    EXPECT_EQ(wait.waited_ms(), static_cast<int>(c.ticks.size()) * c.interval_ms);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, PageWaitTest,
    ::testing::Values(
        WaitCase{"CompleteAtOnce", 8000, 8000, 200, "c", false, Verdict::kRead, false},
        WaitCase{"CompleteAfterLoading", 8000, 8000, 0, "--llc", false, Verdict::kRead, false},
        // A document that never completes is read at its 21st tick.
        WaitCase{"StalledDocumentIsReadAnyway", 8000, 8000, 200, Repeat('l', 21), false,
                 Verdict::kRead, true},
        WaitCase{"NotFound", 8000, 8000, 404, "c", false, Verdict::kHttpError, false},
        WaitCase{"StalledServerError", 8000, 8000, 500, Repeat('l', 21), false,
                 Verdict::kHttpError, true},
        // A refusal is an HTTP error here; the block check tells it apart.
        WaitCase{"Refused", 8000, 8000, 429, "c", false, Verdict::kHttpError, false},
        WaitCase{"RedirectIsRead", 8000, 8000, 302, "c", false, Verdict::kRead, false},
        // No document: 21 ticks at the pace, and no sooner than 30 s.
        WaitCase{"SilentAtPace8", 8000, 8000, 0, Repeat('-', 21), false, Verdict::kGivenUp, true},
        WaitCase{"SilentAtPace1", 1000, 1000, 0, Repeat('-', 30), false, Verdict::kGivenUp, true},
        // The first contact poll's 8 s ticks at pace 1: by time, the 4th.
        WaitCase{"SilentLongTicksAtPace1", 1000, 8000, 0, "----", false, Verdict::kGivenUp, true},
        // A document seen late still gets its own 20 ticks to complete.
        WaitCase{"LateDocumentStillWaited", 1000, 1000, 0, Repeat('-', 29) + Repeat('l', 20) + "c",
                 false, Verdict::kRead, false},
        WaitCase{"StopWhileLoading", 8000, 8000, 0, "lll", true, Verdict::kStopped, true},
        WaitCase{"StopWithoutDocument", 8000, 8000, 0, "-", true, Verdict::kStopped, true},
        // A page complete by the tick of the Stop is still read.
        WaitCase{"StopAfterComplete", 8000, 8000, 0, "llc", true, Verdict::kRead, false}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(PageWaitCountTest, TicksAreCountedAndStartBeginsAnew) {
  PageWait wait;
  PageWait::Tick silent{.interval_ms = 8000, .pace_ms = 8000};
  PageWait::Tick loading{.interval_ms = 8000, .pace_ms = 8000, .has_document = true};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(wait.OnTick(silent), Verdict::kNoDocument);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(wait.OnTick(loading), Verdict::kLoading);
  EXPECT_EQ(wait.empty_ticks(), 3);
  EXPECT_EQ(wait.poll_ticks(), 20);
  EXPECT_EQ(wait.OnTick(loading), Verdict::kRead);
  EXPECT_EQ(wait.poll_ticks(), 0);
  EXPECT_TRUE(wait.timed_out());

  // The next page starts from nothing: a count left over would shorten its wait.
  wait.Start();
  EXPECT_EQ(wait.waited_ms(), 0);
  EXPECT_EQ(wait.empty_ticks(), 0);
  EXPECT_FALSE(wait.timed_out());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(wait.OnTick(silent), Verdict::kNoDocument);
  EXPECT_EQ(wait.OnTick(silent), Verdict::kGivenUp);
}

}  // namespace
}  // namespace quorvana
