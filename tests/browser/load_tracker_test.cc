// The page host's load state, step by step: a load that completes, fails, is
// given up, or is replaced by the next navigation before it ends; reports
// queued before a navigation never count for it; during a crawl only the
// crawl's own start and end count, outside it the user's loads are followed.
#include "browser/load_tracker.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvana::browser {
namespace {

using State = LoadTracker::State;

// Each event is one call on the tracker; the two fence events differ only in which request's
// marker is passed.
enum class Event {
  kRequest,
  kPassFence,     // the marker of the latest Request comes back
  kPassOldFence,  // the marker of the Request before comes back late
  kStarted,
  kEnded,
  kRefusedMoveEnded,
  kCutShort,
  kGiveUp,
  kForget,
  kComplete,
};

// One call together with what it must return and the state it must leave behind.
struct Step {
  Event event;
  bool counts;  // what the report returned (true for the host's own calls)
  State after;
  // Every case but the one outside a crawl keeps the default of true.
  bool crawling = true;
  // Only kEnded reads this: it is the HTTP status that the end reports, and nullopt for the other
  // events.
  std::optional<int> status = std::nullopt;
};

// A named sequence of steps, plus the HTTP status the tracker must report once all of them have
// run.
struct Case {
  std::string name;
  std::vector<Step> steps;
  int http_status;  // at the end
};

// `requested` holds what the latest Request returned, so kPassOldFence passes the marker one below
// it, the previous request's. Calls with no result return true. Only the engine's reports
// (Started, Ended, RefusedMoveEnded, CutShort) return the tracker's own answer.
bool Apply(LoadTracker& load, const Step& step, std::uint64_t& requested) {
  switch (step.event) {
    case Event::kRequest:
      requested = load.Request();
      return true;
    case Event::kPassFence:
      load.PassFence(requested);
      return true;
    case Event::kPassOldFence:
      load.PassFence(requested - 1);
      return true;
    case Event::kStarted:
      return load.Started(step.crawling);
    case Event::kEnded:
      return load.Ended(step.crawling, step.status);
    case Event::kRefusedMoveEnded:
      return load.RefusedMoveEnded();
    case Event::kCutShort:
      return load.CutShort();
    case Event::kGiveUp:
      load.GiveUp();
      return true;
    case Event::kForget:
      load.Forget();
      return true;
    case Event::kComplete:
      load.Complete();
      return true;
  }
  // Every enumerator returns inside the switch, so only a value outside the enum reaches this
  // line.
  return false;
}

class LoadTrackerTest : public ::testing::TestWithParam<Case> {};

TEST_P(LoadTrackerTest, StepsThroughItsStates) {
  LoadTracker load;
  // A fresh tracker is idle before any step runs.
  EXPECT_EQ(load.state(), State::kIdle);
  // Test names are only "caseN", so the readable name is attached to every failure instead.
  SCOPED_TRACE(GetParam().name);
  std::uint64_t requested = 0;
  for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
    const Step& step = GetParam().steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    // Each step checks both the answer and the state. An ignored report that still moved the state
    // would fail here, not just later.
    EXPECT_EQ(Apply(load, step, requested), step.counts);
    EXPECT_EQ(load.state(), step.after);
  }
  // This is checked only after the last step, and it shows that ignored and cancelled ends leave
  // no status. The case whose only counted end gave 200 reports 200. The case whose counted end
  // gave 404 and was then given up reports 0. The case whose only 200 came in an ignored report
  // also reports 0.
  EXPECT_EQ(load.http_status(), GetParam().http_status);
}

// The host's calls always "count"; only the engine's reports may not.
constexpr bool kCounts = true;
// An engine report the tracker declined as not belonging to the current load. In every case here,
// a declined report also leaves the state unchanged.
constexpr bool kIgnored = false;

// For example, "completes" runs Request (kRequested), then PassFence (still kRequested until the
// load starts), then Started (kLoading), then Ended with 200 (kFinished), then Complete
// (kComplete), and its final status is 200. Cases are indexed because their names contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Loads, LoadTrackerTest,
    ::testing::Values(
        Case{"completes",
             {{Event::kRequest, kCounts, State::kRequested},
              {Event::kPassFence, kCounts, State::kRequested},
              {Event::kStarted, kCounts, State::kLoading},
              {Event::kEnded, kCounts, State::kFinished, true, 200},
              {Event::kComplete, kCounts, State::kComplete}},
             200},
        // The previous page's start and end were queued before the request.
        Case{"reports before the fence are the previous load's",
             {{Event::kRequest, kCounts, State::kRequested},
              {Event::kStarted, kIgnored, State::kRequested},
              {Event::kEnded, kIgnored, State::kRequested, true, 200},
              {Event::kPassFence, kCounts, State::kRequested},
              {Event::kEnded, kIgnored, State::kRequested, true, 404},
              {Event::kStarted, kCounts, State::kLoading}},
             0},
        Case{"an HTTP error page ends with its status",
             {{Event::kRequest, kCounts, State::kRequested},
              {Event::kPassFence, kCounts, State::kRequested},
              {Event::kStarted, kCounts, State::kLoading},
              {Event::kEnded, kCounts, State::kFinished, true, 404}},
             404},
        Case{"a load cut short by the page's own move fails, and its end no longer counts",
             {{Event::kRequest, kCounts, State::kRequested},
              {Event::kPassFence, kCounts, State::kRequested},
              {Event::kStarted, kCounts, State::kLoading},
              {Event::kCutShort, kCounts, State::kFailed},
              {Event::kEnded, kIgnored, State::kFailed, true, 200},
              {Event::kStarted, kIgnored, State::kFailed},
              {Event::kCutShort, kIgnored, State::kFailed}},
             0},
        Case{"a move refused after the end does not cut the load short",
             {{Event::kRequest, kCounts, State::kRequested},
              {Event::kPassFence, kCounts, State::kRequested},
              {Event::kStarted, kCounts, State::kLoading},
              {Event::kEnded, kCounts, State::kFinished, true, 200},
              {Event::kCutShort, kIgnored, State::kFinished},
              {Event::kComplete, kCounts, State::kComplete}},
             200},
        Case{"a load ended by a refused move's report settles once ready",
             {{Event::kRequest, kCounts, State::kRequested},
              {Event::kPassFence, kCounts, State::kRequested},
              {Event::kRefusedMoveEnded, kIgnored, State::kRequested},
              {Event::kStarted, kCounts, State::kLoading},
              {Event::kRefusedMoveEnded, kCounts, State::kSettling},
              {Event::kEnded, kIgnored, State::kSettling, true, 200},
              {Event::kComplete, kCounts, State::kComplete}},
             0},
        Case{"a given-up load's end does not count, a new start does",
             {{Event::kRequest, kCounts, State::kRequested},
              {Event::kPassFence, kCounts, State::kRequested},
              {Event::kStarted, kCounts, State::kLoading},
              {Event::kEnded, kCounts, State::kFinished, true, 404},
              {Event::kGiveUp, kCounts, State::kGivenUp},
              {Event::kEnded, kIgnored, State::kGivenUp, true, 200},
              {Event::kCutShort, kIgnored, State::kGivenUp},
              {Event::kStarted, kCounts, State::kLoading}},
             0},
        // Given up before its marker came back: the engine's reports still
        // queued are the given-up load's.
        Case{"given up before the fence, everything until the next request is ignored",
             {{Event::kRequest, kCounts, State::kRequested},
              {Event::kGiveUp, kCounts, State::kGivenUp},
              {Event::kPassOldFence, kCounts, State::kGivenUp},
              {Event::kStarted, kIgnored, State::kGivenUp},
              {Event::kRequest, kCounts, State::kRequested},
              {Event::kPassFence, kCounts, State::kRequested},
              {Event::kStarted, kCounts, State::kLoading}},
             0},
        Case{"a load replaced by the next navigation before it ends",
             {{Event::kRequest, kCounts, State::kRequested},
              {Event::kPassFence, kCounts, State::kRequested},
              {Event::kStarted, kCounts, State::kLoading},
              {Event::kRequest, kCounts, State::kRequested},
              {Event::kPassOldFence, kCounts, State::kRequested},
              {Event::kStarted, kIgnored, State::kRequested},
              {Event::kEnded, kIgnored, State::kRequested, true, 200},
              {Event::kPassFence, kCounts, State::kRequested},
              {Event::kEnded, kIgnored, State::kRequested, true, 200},
              {Event::kStarted, kCounts, State::kLoading},
              {Event::kEnded, kCounts, State::kFinished, true, 200}},
             200},
        Case{"during a crawl only the crawl's own start and end count",
             {{Event::kRequest, kCounts, State::kRequested},
              {Event::kPassFence, kCounts, State::kRequested},
              {Event::kStarted, kCounts, State::kLoading},
              {Event::kStarted, kIgnored, State::kLoading},
              {Event::kEnded, kCounts, State::kFinished, true, 200},
              {Event::kEnded, kIgnored, State::kFinished, true, 404},
              {Event::kComplete, kCounts, State::kComplete},
              {Event::kStarted, kIgnored, State::kComplete}},
             200},
        // The login page: the user follows a link after the load.
        Case{"outside a crawl a load the user starts is followed",
             {{Event::kRequest, kCounts, State::kRequested, false},
              {Event::kPassFence, kCounts, State::kRequested, false},
              {Event::kStarted, kCounts, State::kLoading, false},
              {Event::kEnded, kCounts, State::kFinished, false, 200},
              {Event::kComplete, kCounts, State::kComplete, false},
              {Event::kStarted, kCounts, State::kLoading, false},
              {Event::kEnded, kCounts, State::kFinished, false, 404}},
             404},
        Case{"a replaced page's marker no longer opens the fence",
             {{Event::kRequest, kCounts, State::kRequested},
              {Event::kForget, kCounts, State::kRequested},
              {Event::kPassOldFence, kCounts, State::kRequested},
              {Event::kStarted, kIgnored, State::kRequested}},
             0}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

// Request returns the new generation, and each counted CutShort, GiveUp and Forget advances it by
// one. With first = g, the three calls give g+1, g+2 and g+3, and the next Request returns g+4.
TEST(LoadTrackerGenerations, EveryRequestGiveUpCutAndForgetStartsANewOne) {
  LoadTracker load;
  const std::uint64_t first = load.Request();
  EXPECT_EQ(load.generation(), first);
  load.PassFence(first);
  // The fence is passed and the load has started, so the CutShort that follows counts and moves
  // the generation.
  load.Started(true);
  EXPECT_TRUE(load.CutShort());
  EXPECT_EQ(load.generation(), first + 1);
  load.GiveUp();
  EXPECT_EQ(load.generation(), first + 2);
  load.Forget();
  EXPECT_EQ(load.generation(), first + 3);
  EXPECT_EQ(load.Request(), first + 4);
}

TEST(LoadTrackerQuestions, WhatTheHostAsksFollowsTheState) {
  LoadTracker load;
  // The marker that Request returns is passed back at once, opening the fence for this load.
  load.PassFence(load.Request());
  load.Started(true);
  EXPECT_FALSE(load.HasEnded());
  EXPECT_FALSE(load.AwaitsFinalSnapshot());
  // From kLoading this report counts and leads to kSettling: the load has ended, but its final
  // snapshot waits for a ready document.
  load.RefusedMoveEnded();
  EXPECT_TRUE(load.HasEnded());
  EXPECT_TRUE(load.AwaitsFinalSnapshot());
  EXPECT_TRUE(load.NeedsReadyDocument());
  // After Complete the load is still ended, but it no longer waits for anything.
  load.Complete();
  EXPECT_TRUE(load.HasEnded());
  EXPECT_FALSE(load.AwaitsFinalSnapshot());
  EXPECT_FALSE(load.NeedsReadyDocument());
  // A given-up load does not count as ended.
  load.GiveUp();
  EXPECT_FALSE(load.HasEnded());
}

}  // namespace
}  // namespace quorvana::browser
