#include "crawl/block_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using namespace text::literals;

TEST(BlockCheckTest, OnlyTheRefusalStatusesBlock) {
  for (int status : {403, 429, 503}) EXPECT_TRUE(IsRefusalStatus(status)) << status;
  for (int status : {0, 200, 302, 400, 401, 404, 500, 502, 504}) {
    EXPECT_FALSE(IsRefusalStatus(status)) << status;
  }
}

TEST(BlockCheckTest, FindsTheFirstMarkerOfTheListThatThePageCarries) {
  const std::vector<std::string> markers = {"滑动验证"_gbk, "验证码"_gbk, "captcha"};
  struct Case {
    std::string body;
    std::string marker;
  };
  const Case cases[] = {
      {"请输入验证码后继续"_gbk, "验证码"_gbk},
      // Both carried: the list's order counts, not the page's.
      {"请输入验证码，或者滑动验证"_gbk, "滑动验证"_gbk},
      {"<div id=captcha>", "captcha"},
      {"Captcha", ""},  // bytes as they are: no case folding
      {"深圳机械有限公司"_gbk, ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(FindBlockMarker(c.body, markers), c.marker);
  }
}

TEST(BlockCheckTest, NoMarkersOrAnEmptyOneFindNothing) {
  EXPECT_EQ(FindBlockMarker("验证码"_gbk, {}), "");
  // An empty marker would be found in every page that gave nothing.
  EXPECT_EQ(FindBlockMarker("anything", {""}), "");
  EXPECT_EQ(FindBlockMarker("验证码"_gbk, {"", "验证码"_gbk}), "验证码"_gbk);
}

}  // namespace
}  // namespace quorvana
