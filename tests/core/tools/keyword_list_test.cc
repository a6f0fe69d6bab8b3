// Keyword lists: what is dropped and counted, and the file's encoding as the
// list tools tell it.
#include "tools/keyword_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/error.h"
#include "support/temp_dir.h"
#include "text/gbk_literal.h"

namespace quorvana::tools {
namespace {

using namespace text::literals;
using quorvana::testing::TempDir;

// Each case gives the input text and what SplitKeywords must keep and count. Lines are trimmed of
// surrounding spaces, tabs and CR; empty ones add to blank, and later duplicates add to repeated.
// For example " a\na \r\nb\na" trims to a, a, b, a, so it keeps a and b and counts 2 repeats. "\n
// \t\r\na\n\nb" holds 3 blank lines.
TEST(KeywordListTest, DropsBlankLinesAndRepeatsKeepingTheFirstOrder) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> keywords;
    int blank;
    int repeated;
  } cases[] = {
      {"empty", "", {}, 0, 0},
      {"no line end", "a", {"a"}, 0, 0},
      {"final line end", "a\r\nb\r\n", {"a", "b"}, 0, 0},
      {"blank and spaces", "\n \t\r\na\n\nb", {"a", "b"}, 3, 0},
      {"repeat after trimming", " a\na \r\nb\na", {"a", "b"}, 0, 2},
      {"inner spaces kept", "深圳 机械\n深圳  机械"_gbk, {"深圳 机械"_gbk, "深圳  机械"_gbk}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const KeywordList list = SplitKeywords(c.text);
    EXPECT_EQ(list.keywords, c.keywords);
    EXPECT_EQ(list.blank, c.blank);
    EXPECT_EQ(list.repeated, c.repeated);
  }
}

// The same two keywords arrive from GBK with CRLF, from UTF-8 with a repeat, and from UTF-8 with a
// byte order mark and a blank line. So reading must turn UTF-8 into GBK, skip the mark, and drop
// the blank and repeated lines.
TEST(KeywordListTest, FilesOfEitherEncodingGiveGbkKeywords) {
  TempDir dir;
  const std::vector<std::string> expected = {"深圳 机械"_gbk, "东莞 模具"_gbk};
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"gbk.txt", "深圳 机械\r\n东莞 模具\r\n"_gbk},
      {"utf8.txt", "深圳 机械\n东莞 模具\n深圳 机械\n"},
      {"bom.txt", "\xEF\xBB\xBF深圳 机械\n\n东莞 模具"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    dir.Write(f.name, f.bytes);
    EXPECT_EQ(ReadKeywordFile(dir.File(f.name)).keywords, expected);
  }
}

// A NUL byte, only blank lines, one byte over kMaxKeywordFileBytes, and a missing file must each
// throw Error rather than yield an empty or partial list.
TEST(KeywordListTest, RefusesWhatIsNoKeywordList) {
  TempDir dir;
  dir.Write("nul.txt", std::string("a\0b\n", 4));
  dir.Write("blank.txt", "\r\n  \r\n");
  dir.Write("big.txt", std::string(kMaxKeywordFileBytes + 1, 'a'));
  for (const char* name : {"nul.txt", "blank.txt", "big.txt", "missing.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(ReadKeywordFile(dir.File(name)), Error);
  }
}

}  // namespace
}  // namespace quorvana::tools
