#include "io/error.h"

#include <gtest/gtest.h>

namespace quorvana {
namespace {

TEST(ErrorDialogTextTest, FullStopRule) {
  struct Case {
    const char* message;
    const char* shown;
  } cases[] = {
      {"File not found", "File not found."},
      {"Done.", "Done."},
      {"Done!", "Done!"},
      {"(see above)", "(see above)"},
      {"trailing ", "trailing "},
      {"a-", "a-"},  // "-" sorts before "."
      {"搜索已经结束!", "搜索已经结束!"},
      {"起始搜索页数超过最大值！", "起始搜索页数超过最大值！."},
      {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
      {"中文", "中文."},
      {"", "."},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorDialogText(c.message), c.shown) << c.message;
}

TEST(IoErrorMessageTest, RunTimeTexts) {
  EXPECT_EQ(IoErrorMessage(ENOENT), "File not found");
  EXPECT_EQ(IoErrorMessage(EACCES), "File access denied");
  EXPECT_EQ(IoErrorMessage(EIO), "I/O error 5");
}

}  // namespace
}  // namespace quorvana
