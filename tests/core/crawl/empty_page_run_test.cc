#include "crawl/empty_page_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvana {
namespace {

// Result pages read from page 1 on, each with the links it queued; the run
// ends at `ends_at` (0: never) with `first_empty` as where the results end.
struct RunCase {
  const char* name;
  int end_after;
  std::vector<int> queued;
  int ends_at;
  int first_empty;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class EmptyPageRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(EmptyPageRunTest, EndsAtTheKthEmptyPageInARow) {
  const RunCase& c = GetParam();
  EmptyPageRun run;
  run.SetEndAfter(c.end_after);
  int ended = 0;
  for (std::size_t i = 0; i < c.queued.size() && ended == 0; ++i) {
    const int page = static_cast<int>(i) + 1;
    if (run.Count(page, c.queued[i])) ended = page;
  }
  EXPECT_EQ(ended, c.ends_at);
  if (ended != 0) {
    EXPECT_EQ(run.first_empty(), c.first_empty);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyPageRunTest,
    ::testing::Values(
        RunCase{"ThreeInARow", 3, {5, 5, 0, 0, 0, 0}, 5, 3},
        // A page with links between empty ones starts the run anew.
        RunCase{"BrokenRun", 3, {0, 0, 4, 0, 0, 7, 0, 0, 0}, 9, 7}, RunCase{"One", 1, {2, 0}, 2, 2},
        RunCase{"EmptyFromTheStart", 2, {0, 0}, 2, 1}, RunCase{"Off", 0, {0, 0, 0, 0, 0, 0}, 0, 0},
        RunCase{"NegativeIsOff", -2, {0, 0, 0}, 0, 0}, RunCase{"TooFew", 3, {1, 0, 0}, 0, 0}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(EmptyPageRunResetTest, ANewSearchCountsAnew) {
  EmptyPageRun run;
  EXPECT_EQ(run.end_after(), EmptyPageRun::kDefaultEndAfter);
  EXPECT_FALSE(run.Count(7, 0));
  EXPECT_FALSE(run.Count(8, 0));
  run.Reset();
  EXPECT_FALSE(run.Count(1, 0));
  EXPECT_FALSE(run.Count(2, 0));
  EXPECT_TRUE(run.Count(3, 0));
  EXPECT_EQ(run.first_empty(), 1);
}

}  // namespace
}  // namespace quorvana
