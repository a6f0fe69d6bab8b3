/*
 * Tests two error texts: ErrorDialogText adds a full stop to a message unless it already ends in
 * one of the marks the cases keep, and IoErrorMessage turns errno values into fixed English texts.
 */
#include "io/error.h"

#include <gtest/gtest.h>

#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using namespace text::literals;

// A full-width "！" counts as no ending mark, so a full stop is still added; an empty message
// becomes ".".
TEST(ErrorDialogTextTest, FullStopRule) {
  struct Case {
    std::string message;
    std::string shown;
  } cases[] = {
      {"File not found", "File not found."},
      {"Done.", "Done."},
      {"Done!", "Done!"},
      {"(see above)", "(see above)"},
      {"trailing ", "trailing "},
      {"a-", "a-"},  // "-" sorts before "."
      {"搜索已经结束!"_gbk, "搜索已经结束!"_gbk},
      {"起始搜索页数超过最大值！"_gbk, "起始搜索页数超过最大值！."_gbk},
      {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
      {"中文"_gbk, "中文."_gbk},
      {"", "."},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorDialogText(c.message), c.shown) << c.message;
}

TEST(IoErrorMessageTest, RunTimeTexts) {
  EXPECT_EQ(IoErrorMessage(ENOENT), "File not found");
  EXPECT_EQ(IoErrorMessage(EACCES), "File access denied");
  // EIO, with no text of its own here, comes out with its number.
  EXPECT_EQ(IoErrorMessage(EIO), "I/O error 5");
}

}  // namespace
}  // namespace quorvana
