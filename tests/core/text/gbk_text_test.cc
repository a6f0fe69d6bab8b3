/*
 * Tests for GBK byte-string helpers: trimming, label and separator searches, byte cuts that never
 * split a double-byte character, ReplaceAll with ASCII case folding, ASCII lowering, and PageLines
 * line access. Literals with _gbk are GBK bytes, so the expected values are the exact bytes the
 * helpers see.
 */
#include "text/gbk_text.h"

#include <gtest/gtest.h>

#include "text/gbk_literal.h"

namespace quorvana::text {
namespace {

using namespace literals;

// The 0x01 at the end is trimmed too, so control bytes below the space count as blanks.
TEST(GbkTextTest, TrimmedKeepsFullWidthSpace) {
  EXPECT_EQ(Trimmed(" \t\r\n abc \x01"), "abc");
  EXPECT_EQ(Trimmed("　名称　"_gbk), "　名称　"_gbk);  // A1 A1 is not a blank
  EXPECT_EQ(Trimmed("   "), "");
}

TEST(GbkTextTest, SearchesAreByteExactAndCaseSensitive) {
  EXPECT_TRUE(Contains("电话：123"_gbk, "话："_gbk));
  EXPECT_FALSE(Contains("Member_ID=1", "member_id="));
  EXPECT_TRUE(StartsWith("联系人：张"_gbk, "联系人："_gbk));
  EXPECT_FALSE(StartsWith(" 联系人：张"_gbk, "联系人："_gbk));
}

// RestAfter needs the label at the very start and trims what follows; PartBefore gives an empty
// string, not the whole text, when the separator is absent.
TEST(GbkTextTest, RestAfterAndPartBefore) {
  EXPECT_EQ(RestAfter("电话：  0755 "_gbk, "电话："_gbk), "0755");
  EXPECT_EQ(RestAfter("电话："_gbk, "电话："_gbk), "");
  EXPECT_EQ(RestAfter("no label", "电话："_gbk), "");
  EXPECT_EQ(PartBefore("abc.def.g", "."), "abc");
  EXPECT_EQ(PartBefore("abcdef", "."), "");
}

TEST(GbkTextTest, CutsNeverSplitADoubleByteCharacter) {
  // 254 ASCII bytes then a Chinese character: the cut stops before it.
  std::string value = std::string(254, 'a') + "中文"_gbk;
  EXPECT_EQ(CutBytes(value, 255), std::string(254, 'a'));
  EXPECT_EQ(RestAfter("："_gbk + value, "："_gbk), std::string(254, 'a'));
  std::string even = std::string(253, 'a') + "中文"_gbk;
  EXPECT_EQ(CutBytes(even, 255), std::string(253, 'a') + "中"_gbk);
  EXPECT_EQ(TextFrom("http://abc", 8), "abc");
  EXPECT_EQ(TextFrom("http://", 8), "");
}

struct ReplaceCase {
  std::string text;
  std::string from;
  std::string to;
  std::string expected;
};

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, Replaces) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.expected);
}

// Matching folds ASCII case, resumes after the inserted text, and steps over double-byte
// characters as whole units.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllTest,
    ::testing::Values(ReplaceCase{"%E6%20%20x", "%20", "+", "%E6++x"},
                      ReplaceCase{"AbCabc", "abc", "-", "--"},  // ASCII case ignored
                      ReplaceCase{"a   b", "  ", " ", "a  b"},  // no rescan
                      ReplaceCase{"a---b", "--", "-", "a--b"},
                      ReplaceCase{"先生先生先生"_gbk, "先生先生"_gbk, "先生"_gbk, "先生先生"_gbk},
                      // 0x81 0x41 is a character whose trail byte reads as "A": a match
                      // must not start on it, nor fold it into 0x81 0x61.
                      ReplaceCase{"\x81\x41"
                                  "A",
                                  "a", "x",
                                  "\x81\x41"
                                  "x"},
                      ReplaceCase{"\x81\x41", "A", "x", "\x81\x41"},
                      ReplaceCase{"\x81\x61"
                                  "\x81\x41",
                                  "\x81\x41", "x",
                                  "\x81\x61"
                                  "x"},
                      ReplaceCase{"", "a", "b", ""}));

TEST(GbkTextTest, AsciiLowerLeavesTrailBytes) {
  EXPECT_EQ(AsciiLower("ABC\x81\x41Z"), "abc\x81\x41z");
}

// CR LF, LF and CR each end a line, and a final line end adds no empty line. Line is zero-based,
// and an index outside 0 to Count()-1 gives an empty string.
TEST(PageLinesTest, LineAccess) {
  PageLines lines("one\r\ntwo\nthree\rfour\r\n");
  EXPECT_EQ(lines.Count(), 4);
  EXPECT_EQ(lines.Line(2), "three");
  EXPECT_EQ(lines.Line(4), "");
  EXPECT_EQ(lines.Line(-1), "");
  EXPECT_EQ(PageLines("a\n\n").Count(), 2);
  EXPECT_EQ(PageLines("").Count(), 0);
}

// Every way line ends can follow each other: the lines are those of
// SplitLines, each cut as a page line is.
TEST(PageLinesTest, LinesAreThoseOfSplitLinesWhateverTheLineEnds) {
  // "\n\r" and "\r\r\n" hold two line ends each; PageLines must split them exactly as SplitLines
  // does.
  for (std::string_view text : {"\r", "\n", "\r\n", "\n\r", "\r\r\n", "a\r\rb", "a\n\r\nb\r",
                                "\r\n\r\n", "ab", "a\r\n\nb\n\n\n", "\n\nx"}) {
    const std::vector<std::string> expected = SplitLines(text);
    PageLines lines(text);
    ASSERT_EQ(lines.Count(), static_cast<int>(expected.size())) << text;
    for (int i = 0; i < lines.Count(); ++i) {
      EXPECT_EQ(lines.Line(i), expected[static_cast<std::size_t>(i)]) << text << " line " << i;
    }
  }
}

// After Assign or Clear, no line of the earlier text can still be read.
TEST(PageLinesTest, ReassignAndClearDropTheOldText) {
  PageLines lines("old\nlines\n");
  lines.Assign("new");
  EXPECT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines.Line(0), "new");
  lines.Clear();
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_EQ(lines.Line(0), "");
}

// 4095 + 2 = 4097 bytes; a 4096-byte cut would split 中, so the line drops it whole.
TEST(PageLinesTest, LongLineReadsAs4096BytesWithoutHalfCharacter) {
  std::string line = std::string(4095, 'x') + "中"_gbk;
  PageLines lines(line);
  EXPECT_EQ(lines.Line(0), std::string(4095, 'x'));
}

}  // namespace
}  // namespace quorvana::text
