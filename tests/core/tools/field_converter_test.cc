#include "tools/field_converter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "io/error.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "text/gbk_literal.h"
#include "tools/list_text_check.h"

namespace quorvana::tools {
namespace {

using quorvana::testing::TempDir;
using namespace text::literals;

FieldSelection Select(const std::vector<int>& fields, std::string separator) {
  FieldSelection selection;
  for (int f : fields) selection.ticked[f - 1] = true;
  selection.separator = std::move(separator);
  return selection;
}

constexpr const char* kRecord =
    "  ABC Machine Co|Zhang San|0755-1111|13800000000|0755-2222|WWW.ABC.COM|M01|518000|"
    "Shenzhen Road 1 \t";

struct LineCase {
  const char* name;
  std::string line;
  std::vector<int> fields;
  std::string separator;
  std::string expected;
};

class ConvertFieldLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ConvertFieldLineTest, Converts) {
  const LineCase& c = GetParam();
  EXPECT_EQ(ConvertFieldLine(c.line, Select(c.fields, c.separator)), c.expected);
}

const std::string kLong(300, 'n');

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertFieldLineTest,
    ::testing::Values(
        LineCase{"CapitalsLowered", kRecord, {1, 6}, ",", "abc machine co,www.abc.com"},
        LineCase{"LeadingSeparatorDropped", kRecord, {2}, ";", "zhang san"},
        LineCase{"LongSeparatorKept", kRecord, {2}, "::", "::zhang san"},
        LineCase{
            "DoubleByteSeparatorKept", kRecord, {2, 3}, "；"_gbk, "；zhang san；0755-1111"_gbk},
        LineCase{"EmptySeparator", kRecord, {2, 3}, "", "zhang san0755-1111"},
        LineCase{"NameStartingWithSeparator", ",Co|x", {1, 9}, ",", "co,x"},
        LineCase{"NoBoxTicked", kRecord, {}, "|", ""},
        LineCase{"EmptyLineGivesSeparators", "", {2, 5, 9}, "|", "||"},
        LineCase{"EmptyLineOnlyFirstBox", "", {1}, "|", ""},
        LineCase{"ThreeFieldsAllBoxes", "a|b|c", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "|", "a|b|||||||c"},
        LineCase{"NoBarIsAllFieldNine", "Only", {1, 9}, ",", "only"},
        LineCase{"TenFieldsRestInNine", "1|2|3|4|5|6|7|8|9|10", {9}, ",", "9|10"},
        // Every byte of a long line is kept: no field and no dropped-separator
        // result is cut at 255 bytes.
        LineCase{"LongLineKeepsTail",
                 kLong + "|" + kLong + "|3|4|5|6|7|8|" + kLong + "Z",
                 {2, 9},
                 ";",
                 kLong + ";" + kLong + "z"},
        LineCase{"LongLineWithoutBar", kLong + kLong, {9}, "#", kLong + kLong},
        // A double-byte character whose trail byte is "|" or a capital is
        // one unit: not split there, not lowered.
        LineCase{"TrailByteBar",
                 "\x81\x7C"
                 "A|B",
                 {1, 9},
                 ",",
                 "\x81\x7C"
                 "a,b"},
        LineCase{"TrailByteCapital",
                 "\x81\x41"
                 "X|\x81\x5A",
                 {1, 9},
                 ",",
                 "\x81\x41"
                 "x,\x81\x5A"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(ConvertFieldListTest, OneCrLfLineForEveryInputLine) {
  TempDir dir;
  // LF, CR LF, a blank line and a last line without its end.
  dir.Write("in.txt", "A|b\r\nC|d\n\nE|f");
  EXPECT_EQ(ConvertFieldList(dir.File("in.txt"), dir.File("out.txt"), Select({1, 9}, ";")), 4);
  EXPECT_EQ(dir.Read("out.txt"), "a;b\r\nc;d\r\n\r\ne;f\r\n");

  std::string many;
  for (int i = 0; i < 120; ++i) many += "x|y\n";
  dir.Write("many.txt", many);
  EXPECT_EQ(ConvertFieldList(dir.File("many.txt"), dir.File("out.txt"), Select({9}, "|")), 120);
  std::string expected;
  for (int i = 0; i < 120; ++i) expected += "y\r\n";
  EXPECT_EQ(dir.Read("out.txt"), expected);

  dir.Write("empty.txt", "");
  EXPECT_EQ(ConvertFieldList(dir.File("empty.txt"), dir.File("out.txt"), Select({1}, "|")), 0);
  EXPECT_EQ(dir.Read("out.txt"), "");
}

TEST(ConvertFieldListTest, LineLongerThanTheReadBuffer) {
  TempDir dir;
  std::string name(200000, 'k');
  dir.Write("in.txt", name + "|tail\r\nnext|x\r\n");
  EXPECT_EQ(ConvertFieldList(dir.File("in.txt"), dir.File("out.txt"), Select({1, 9}, ",")), 2);
  EXPECT_EQ(dir.Read("out.txt"), name + ",tail\r\nnext,x\r\n");
}

TEST(ConvertFieldListTest, InputMayBeTheOutput) {
  TempDir dir;
  dir.Write("list.txt", "A|B\nC|D\n");
  EXPECT_EQ(ConvertFieldList(dir.File("list.txt"), dir.File("list.txt"), Select({9}, "|")), 2);
  EXPECT_EQ(dir.Read("list.txt"), "b\r\nd\r\n");
}

TEST(ConvertFieldListTest, UnreadableInputCreatesNoOutput) {
  TempDir dir;
  try {
    ConvertFieldList(dir.File("none.txt"), dir.File("out.txt"), Select({1}, "|"));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
  std::filesystem::create_directory(dir.File("folder"));
  EXPECT_THROW(ConvertFieldList(dir.File("folder"), dir.File("out.txt"), Select({1}, "|")), Error);
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
}

// Targets that cannot be created even by root: a missing folder, a folder.
TEST(ConvertFieldListTest, UncreatableOutputWritesNothing) {
  TempDir dir;
  dir.Write("in.txt", "a|b\n");
  std::filesystem::create_directory(dir.File("folder"));
  for (const std::string& target : {dir.File("missing/out.txt"), dir.File("folder")}) {
    EXPECT_THROW(ConvertFieldList(dir.File("in.txt"), target, Select({1}, "|")), Error) << target;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("folder")));
  EXPECT_EQ(dir.Read("in.txt"), "a|b\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2);
}

// A rename could replace a file the user made read-only; it must not.
TEST(ConvertFieldListTest, ReadOnlyOutputIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempDir dir;
  dir.Write("in.txt", "a|b\n");
  dir.Write("out.txt", "kept\r\n");
  ::chmod(dir.File("out.txt").c_str(), 0444);
  try {
    ConvertFieldList(dir.File("in.txt"), dir.File("out.txt"), Select({1}, "|"));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
  EXPECT_EQ(dir.Read("out.txt"), "kept\r\n");
}

TEST(ConvertFieldListTest, WriteFailureKeepsTheOldOutput) {
  TempDir dir;
  dir.Write("in.txt", std::string(4000, 'a') + "\n" + std::string(4000, 'b') + "\n");
  dir.Write("out.txt", "old\r\n");
  {
    quorvana::testing::FileSizeLimit limit(1000);
    EXPECT_THROW(ConvertFieldList(dir.File("in.txt"), dir.File("out.txt"), Select({9}, "|")),
                 Error);
  }
  EXPECT_EQ(dir.Read("out.txt"), "old\r\n");
}

TEST(ConvertFieldListTest, Utf8FilesAreConvertedAtTheEdge) {
  TempDir dir;
  dir.Write("in.txt", "\xE5\x85\xAC\xE5\x8F\xB8|X\n");  // UTF-8 "公司"
  ConvertFieldList(dir.File("in.txt"), dir.File("out.txt"), Select({1, 9}, "，"_gbk),
                   ListEncoding::kUtf8);
  EXPECT_EQ(dir.Read("out.txt"), "\xE5\x85\xAC\xE5\x8F\xB8\xEF\xBC\x8Cx\r\n");
}

// The block converter against the line-by-line rule over generated lists
// full of the awkward cases: empty and missing fields, every line end, a
// last line without one, lines longer than a read block, GBK characters
// whose trail byte is "|" or a capital, runs of lead-range bytes of either
// length before "|" and capitals (also across sixteen-byte steps), lead bytes
// before blanks and at line ends.
// A field after the first starts a block of its own: the look at the byte
// before it once stepped back by an overflowing offset, which the sanitizer
// build reports.
TEST(ConvertFieldListTest, LaterFieldsStartingWithCapitalsAreLowered) {
  TempDir dir;
  // A trail byte "|" or "Q" is part of its character and stays.
  dir.Write("in.txt", "ACME|ZHANG|\xB0|ABC|D|e|f|g|h|i\r\nx|\x81" + std::string(20, 'Q') +
                          "|Y|Z|e|f|g|h|i\r\n");
  ConvertFieldList(dir.File("in.txt"), dir.File("out.txt"), Select({2, 3, 4}, ","));
  EXPECT_EQ(dir.Read("out.txt"), "zhang,\xB0|abc,d\r\n\x81Q" + std::string(19, 'q') + ",y,z\r\n");
}

TEST(ConvertFieldListTest, BlocksMatchTheLineRule) {
  const std::vector<std::string> pieces = {
      "|",
      "|",
      "|",
      "A",
      "z",
      " ",
      "\t",
      "0755",
      "\x81|",
      "\x81"
      "A",
      "\xFE\xFE",
      "\xB0\xA1",
      "\x81",
      "\x80",
      "\xFF",
      "WWW.ABC.COM",
      "||",
      "\x81\x81|",
      "\x81\x81\x81|Z",
      "\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0",
      "\xA3\xC1\xA3\xC2\xA3\xC3\xA3\xC4\xA3\xC5\xA3\xC6\xA3\xC7\xA3\xC8|Q",
      "\r",
      "ab\x81 "};
  const std::vector<std::string> ends = {"\n", "\r\n", "\r", "\r\r\n"};
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  auto line_of = [&](int parts) {
    std::string line;
    for (int i = 0; i < parts; ++i) line += pieces[next(pieces.size())];
    return line;
  };
  std::string input;
  for (int line = 0; line < 3000; ++line) {
    // One line longer than a read block of 1 MiB.
    int parts = static_cast<int>(line == 1500 ? 400000 : next(line % 50 == 0 ? 4000 : 30));
    input += line_of(parts) + ends[next(ends.size())];
  }
  input += "last|LINE|\x81";  // no line end

  // The reference: split at LF, a CR before it dropped, each line by rule.
  auto reference = [&input](const FieldSelection& selection) {
    std::string out;
    std::size_t start = 0;
    while (start < input.size()) {
      std::size_t lf = input.find('\n', start);
      std::string_view line(input.data() + start,
                            (lf == std::string::npos ? input.size() : lf) - start);
      if (line.ends_with('\r')) line.remove_suffix(1);
      out += ConvertFieldLine(line, selection) + "\r\n";
      start = lf == std::string::npos ? input.size() : lf + 1;
    }
    return out;
  };

  TempDir dir;
  dir.Write("in.txt", input);
  for (const FieldSelection& selection :
       {Select({1, 6}, ","), Select({2, 9}, "|"), Select({1, 2, 3, 4, 5, 6, 7, 8, 9}, "|"),
        Select({9}, ""), Select({1, 3}, "\xA3\xAC"), Select({1}, "a"), Select({3, 8}, "::")}) {
    ConvertFieldList(dir.File("in.txt"), dir.File("out.txt"), selection);
    ASSERT_EQ(dir.Read("out.txt"), reference(selection)) << selection.separator;
  }
}

// The same records saved as GBK, UTF-8 and UTF-8 with a byte-order mark
// give the same GBK output; only the UTF-8 ones are reported as converted.
TEST(ConvertFieldListTest, Utf8ListsGiveTheSameBytesAsGbk) {
  const std::string utf8 =
      "\xE6\xB7\xB1\xE5\x9C\xB3"
      "ABC|\xE5\xBC\xA0|0755-1|138|0755-2|WWW.A.COM|m|518000|"
      "\xE5\x9C\xB0\xE5\x9D\x80\r\n|\xE6\x9D\x8E||||www.b.com\r\n";
  const std::string gbk =
      "深圳ABC|张|0755-1|138|0755-2|WWW.A.COM|m|518000|地址\r\n|李||||www.b.com\r\n"_gbk;
  TempDir dir;
  dir.Write("gbk.txt", gbk);
  dir.Write("utf8.txt", utf8);
  dir.Write("bom.txt", "\xEF\xBB\xBF" + utf8);
  const FieldSelection selection = Select({1, 2, 6, 9}, ",");
  bool from_utf8 = true;
  ConvertFieldList(dir.File("gbk.txt"), dir.File("gbk.out"), selection, ListEncoding::kGbk,
                   &from_utf8);
  EXPECT_FALSE(from_utf8);
  const std::string expected = "深圳abc,张,www.a.com,地址\r\n李,,www.b.com\r\n"_gbk;
  EXPECT_EQ(dir.Read("gbk.out"), expected);
  for (const char* name : {"utf8.txt", "bom.txt"}) {
    from_utf8 = false;
    EXPECT_EQ(ConvertFieldList(dir.File(name), dir.File("out.txt"), selection, ListEncoding::kGbk,
                               &from_utf8),
              2);
    EXPECT_TRUE(from_utf8) << name;
    EXPECT_EQ(dir.Read("out.txt"), expected) << name;
  }
}

// A list that is partly UTF-8 is no valid UTF-8 as a whole: read as GBK,
// byte for byte as before.
TEST(ConvertFieldListTest, MixedListIsReadAsGbk) {
  TempDir dir;
  const std::string mixed = "深圳|x\r\n"_gbk + "\xE6\xB7\xB1|y\r\n";
  dir.Write("in.txt", mixed);
  bool from_utf8 = true;
  ConvertFieldList(dir.File("in.txt"), dir.File("out.txt"), Select({1, 9}, "|"), ListEncoding::kGbk,
                   &from_utf8);
  EXPECT_FALSE(from_utf8);
  EXPECT_EQ(dir.Read("out.txt"), mixed);
}

// A file that is no text is refused by name, early or late in the file, and
// nothing is written: no new output, an old one kept.
TEST(ConvertFieldListTest, BinaryInputIsRefusedAndNothingWritten) {
  TempDir dir;
  std::string late(3 << 20, 'a');
  for (std::size_t i = 100; i < late.size(); i += 100) late[i] = '\n';
  late[late.size() - 10] = '\0';
  const std::string binary("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0", 20);
  dir.Write("late.txt", late);
  dir.Write("image.png", binary);
  dir.Write("controls.bin", std::string(200, '\x01') + "x");
  dir.Write("old.txt", "old\r\n");
  for (const char* name : {"image.png", "late.txt", "controls.bin"}) {
    for (const char* out : {"new.txt", "old.txt"}) {
      try {
        ConvertFieldList(dir.File(name), dir.File(out), Select({1}, "|"));
        FAIL() << name << " converted";
      } catch (const Error& e) {
        EXPECT_EQ(e.what(), NotTextMessage(dir.File(name)));
        EXPECT_NE(std::string(e.what()).find(name), std::string::npos);
      }
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("new.txt")));
  EXPECT_EQ(dir.Read("old.txt"), "old\r\n");
}

}  // namespace
}  // namespace quorvana::tools
