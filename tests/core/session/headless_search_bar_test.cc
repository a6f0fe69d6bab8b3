// The search bar of the crawl without a window keeps the window's rules the
// crawl relies on: the boxes clamp as spin boxes do, a changed keyword starts
// again at page 1 (the same one does not), and the message box reaches the
// caller.
#include "session/headless_search_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvana {
namespace {

struct ClampCase {
  int value;
  int start_page;
  int pace;
};

class HeadlessSearchBarClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(HeadlessSearchBarClampTest, StartPageAndPaceStayInTheirBoxesRange) {
  HeadlessSearchBar bar([](const std::string&) {});
  bar.SetStartPage(GetParam().value);
  bar.SetPace(GetParam().value);
  EXPECT_EQ(bar.StartPage(), GetParam().start_page);
  EXPECT_EQ(bar.Pace(), GetParam().pace);
}

INSTANTIATE_TEST_SUITE_P(Values, HeadlessSearchBarClampTest,
                         ::testing::Values(ClampCase{-5, 1, 1}, ClampCase{0, 1, 1},
                                           ClampCase{7, 7, 7}, ClampCase{1001, 1001, 1000},
                                           ClampCase{10000001, 10000000, 1000}));

TEST(HeadlessSearchBarTest, OnlyAChangedKeywordStartsAgainAtPageOne) {
  HeadlessSearchBar bar([](const std::string&) {});
  bar.SetKeyword("a");
  bar.SetStartPage(5);
  bar.SetKeyword("a");
  EXPECT_EQ(bar.StartPage(), 5);
  bar.SetKeyword("b");
  EXPECT_EQ(bar.StartPage(), 1);
}

TEST(HeadlessSearchBarTest, StatusAndMessagesReachTheCaller) {
  std::vector<std::string> shown;
  HeadlessSearchBar bar([&shown](const std::string& text) { shown.push_back(text); });
  bar.ShowMessage("m");
  EXPECT_EQ(shown, std::vector<std::string>{"m"});
  bar.SetStatusMessage("s");
  bar.SetCurrentPage(3);
  EXPECT_EQ(bar.StatusMessage(), "s");
  EXPECT_EQ(bar.CurrentPage(), 3);
  EXPECT_FALSE(bar.Autosave());
  bar.SetAutosave(true);
  EXPECT_FALSE(bar.Autosave());
}

}  // namespace
}  // namespace quorvana
