#include "tools/fax_tidier.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "io/error.h"
#include "support/temp_dir.h"
#include "text/gbk_literal.h"
#include "text/gbk_text.h"
#include "tools/list_text_check.h"

namespace quorvana::tools {
namespace {

using quorvana::testing::TempDir;
using namespace text::literals;

struct TidyCase {
  std::string line;
  std::string number;
  bool kept;
};

// Shown by the test runner and in the test list: the line, with bytes
// outside printable ASCII as \xNN, instead of the struct's raw bytes.
void PrintTo(const TidyCase& c, std::ostream* os) {
  static const char kHex[] = "0123456789ABCDEF";
  for (char ch : c.line) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte < 0x7F) {
      *os << ch;
    } else {
      *os << "\\x" << kHex[byte >> 4] << kHex[byte & 15];
    }
  }
}

class TidyFaxNumberTest : public ::testing::TestWithParam<TidyCase> {};

TEST_P(TidyFaxNumberTest, NormalisesAndFilters) {
  const TidyCase& c = GetParam();
  std::string number = TidyFaxNumber(c.line);
  EXPECT_EQ(number, c.number) << c.line;
  EXPECT_EQ(KeepFaxNumber(number, DefaultRejectList()), c.kept) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TidyFaxNumberTest,
    ::testing::Values(
        TidyCase{"0755-12345678", "075512345678", true},
        TidyCase{"0755 1234 5678", "075512345678", true},
        TidyCase{"0755-1234567", "07551234567", true},
        TidyCase{"86-755-12345678", "075512345678", true},
        TidyCase{"0086 755 12345678", "075512345678", true},
        TidyCase{"0755-12345678,0755-87654321", "075512345678", true},
        TidyCase{"0755-12345678/87654321", "075512345678", true},
        TidyCase{"０７５５-１２３４５６７８"_gbk, "075512345678", true},
        TidyCase{"13812345678", "013812345678", true},
        TidyCase{"0991-1234567", "09911234567", false}, TidyCase{"00852-12345678", "0", false},
        TidyCase{"852-12345678", "085212345678", true}, TidyCase{"12345678", "012345678", false},
        TidyCase{"(0755)12345678", "0(0755)12345678", false},
        TidyCase{"+86-755-12345678", "0+8675512345678", false}, TidyCase{",", "0", false},
        // Replacements do not rescan what they put in.
        TidyCase{"0755 -- 1234   5678", "075512345678", true},
        // Full-width hyphen and extension text stay: too long.
        TidyCase{"0755－12345678"_gbk, "0755－12345678"_gbk, false},
        TidyCase{"传真 0755 -- 1234  5678"_gbk, "0传真075512345678"_gbk, false},
        // A lead byte takes the next byte with it, even a blank.
        TidyCase{"\x81 -1", "0\x81 1", false}),
    // Readable, stable names: the index and the line's ASCII digits.
    [](const ::testing::TestParamInfo<TidyCase>& info) {
      std::string name = "Line" + std::to_string(info.index) + "_";
      for (char ch : info.param.line) {
        if (ch >= '0' && ch <= '9') name += ch;
      }
      return name;
    });

TEST(KeepFaxNumberTest, RejectLinesCompareWholeAndIgnoreCase) {
  EXPECT_FALSE(KeepFaxNumber("07551234567", {"0755"}));
  EXPECT_TRUE(KeepFaxNumber("07551234567", {" 0755", "0755 ", "075", "07551", ""}));
  EXPECT_FALSE(KeepFaxNumber("0a551234567", {"0A55"}));
  EXPECT_FALSE(KeepFaxNumber("0755123456", {}));     // 10 bytes
  EXPECT_FALSE(KeepFaxNumber("0755123456789", {}));  // 13 bytes
}

TEST(FaxTidierTest, RunKeepsOrderDuplicatesAndSkipsBlankLines) {
  TempDir dir;
  // CR LF, LF and CR line ends; a line of blanks; "," alone; a duplicate.
  dir.Write("in.txt", "0755-12345678\r\n   \n,\r0991-1234567\n0755-12345678\n13812345678");
  FaxTidier tidier;
  EXPECT_EQ(tidier.Run(dir.File("in.txt"), dir.File("out.txt"), DefaultRejectList()), 3u);
  EXPECT_EQ(dir.Read("out.txt"), "075512345678\r\n075512345678\r\n013812345678\r\n");
  EXPECT_EQ(tidier.SourceLines().size(), 6u);
  EXPECT_EQ(tidier.KeptNumbers().size(), 3u);

  // A reject line drops its area code; with a blank before it, nothing.
  EXPECT_EQ(tidier.Run(dir.File("in.txt"), dir.File("out.txt"), {"0755"}), 2u);
  EXPECT_EQ(dir.Read("out.txt"), "09911234567\r\n013812345678\r\n");
  EXPECT_EQ(tidier.Run(dir.File("in.txt"), dir.File("out.txt"), {" 0755"}), 4u);
}

TEST(FaxTidierTest, SourceLinesEndAtCrLfLfOrCr) {
  struct Case {
    const char* text;
    std::vector<std::string_view> lines;
  };
  const Case cases[] = {
      {"", {}},           {"a\r\nb\rc\nd", {"a", "b", "c", "d"}}, {"a\r", {"a"}},
      {"\n\n", {"", ""}}, {"a\r\r\nb\n\r", {"a", "", "b", ""}},
  };
  TempDir dir;
  FaxTidier tidier;
  for (const Case& c : cases) {
    dir.Write("in.txt", c.text);
    tidier.Run(dir.File("in.txt"), dir.File("out.txt"), DefaultRejectList());
    EXPECT_EQ(tidier.SourceLines(), c.lines) << ::testing::PrintToString(c.text);
  }
}

// A whole run against TidyFaxNumber and KeepFaxNumber line by line, over
// generated lists of numbers near the kept length in every style the tidier
// meets: prefixes, runs of blanks and hyphens, a second number after "," or
// "/", full-width digits and other double-byte characters, stray lead
// bytes, lines past 255 bytes after a country prefix, blank lines and every
// line end.
TEST(FaxTidierTest, RunMatchesTheLineRule) {
  const std::vector<std::string> prefixes = {
      "", "", "", "86-", "86 ", "0086-", "0086 ", "00852-", "00886 ", "+86-", "0", "(0", " \t"};
  const std::vector<std::string> gaps = {"",    "",   "",   "-",   "-",   " ",   "  ",    "--",
                                         "- -", " -", "- ", "---", "   ", " - ", "－"_gbk};
  const std::vector<std::string> tails = {"",   "",  "",  ",0755-1234567", "/87654321",
                                          "  ", ")", ",", "传真"_gbk,      "："_gbk,
                                          "A",  "a", "\t"};
  // Bytes no GBK text has, or lead bytes without a proper second byte.
  const std::vector<std::string> strays = {"\x80", "\xFF", "\x81", "\xA3", "\x81 -"};
  const std::vector<std::string> ends = {"\r\n", "\n", "\r"};
  std::uint32_t seed = 4711;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  auto digit = [&next]() {
    const int d = static_cast<int>(next(10));
    // Full-width "０" to "９" are A3 B0 to A3 B9.
    if (next(4) == 0) return std::string{'\xA3', static_cast<char>(0xB0 + d)};
    return std::string(1, static_cast<char>('0' + d));
  };
  std::string input;
  for (int line = 0; line < 20000; ++line) {
    std::string text = prefixes[next(prefixes.size())];
    if (next(4) == 0) text += gaps[next(gaps.size())];
    if (line % 200 == 0) {
      // After "--" became "-", 252 to 262 bytes follow the prefix: the cut
      // at 255 bytes decides how many digits are left.
      text = "86-0755" + std::string(2 * (240 + next(11)), '-') + "12345678";
    } else {
      for (int i = 10 + static_cast<int>(next(3)); i > 0; --i) {
        text += digit();
        if (next(4) == 0) text += gaps[next(gaps.size())];
      }
      text += tails[next(tails.size())];
      // Stray bytes only past the first 64 KiB, which decide that the file
      // is GBK text.
      if (input.size() > 70000 && next(8) == 0) {
        text.insert(next(static_cast<std::uint32_t>(text.size()) + 1), strays[next(strays.size())]);
      }
    }
    if (next(50) == 0) text = next(2) == 0 ? "" : "  ";
    input += text + ends[next(ends.size())];
  }
  input += "0755-1234567";  // no line end

  TempDir dir;
  dir.Write("in.txt", input);
  FaxTidier tidier;
  for (const std::vector<std::string>& reject_list : std::vector<std::vector<std::string>>{
           DefaultRejectList(), {"0755", "0A55", " 0991", "0"}, {}}) {
    std::size_t lines = 0;
    std::size_t tidied = 0;
    std::vector<std::string> kept;
    for (std::size_t start = 0; start <= input.size();) {
      std::size_t stop = input.find_first_of("\r\n", start);
      if (stop == std::string::npos) stop = input.size();
      std::string_view line = text::Trimmed(std::string_view(input).substr(start, stop - start));
      if (start < input.size()) ++lines;
      if (!line.empty()) {
        std::string number = TidyFaxNumber(line);
        if (KeepFaxNumber(number, reject_list)) kept.push_back(number);
        ++tidied;
      }
      start = stop + (input.compare(stop, 2, "\r\n") == 0 ? 2 : 1);
    }
    std::string expected;
    for (const std::string& number : kept) expected += number + "\r\n";

    // A good share is kept: the list exercises the rule, not only the filter.
    EXPECT_GT(kept.size() * 5, tidied);
    EXPECT_EQ(tidier.Run(dir.File("in.txt"), dir.File("out.txt"), reject_list), kept.size());
    EXPECT_EQ(tidier.SourceLines().size(), lines);
    EXPECT_EQ(tidier.KeptNumbers(), kept);
    ASSERT_EQ(dir.Read("out.txt"), expected) << ::testing::PrintToString(reject_list);
  }
}

TEST(FaxTidierTest, NothingKeptGivesAnEmptyFile) {
  TempDir dir;
  dir.Write("in.txt", "12345678\r\n");
  dir.Write("out.txt", "old\r\n");
  FaxTidier tidier;
  EXPECT_EQ(tidier.Run(dir.File("in.txt"), dir.File("out.txt"), DefaultRejectList()), 0u);
  EXPECT_TRUE(std::filesystem::exists(dir.File("out.txt")));
  EXPECT_EQ(dir.Read("out.txt"), "");
}

TEST(FaxTidierTest, InputMayBeTheOutput) {
  TempDir dir;
  dir.Write("fax.txt", "0755 1234 5678\n12345678\n");
  FaxTidier tidier;
  EXPECT_EQ(tidier.Run(dir.File("fax.txt"), dir.File("fax.txt"), DefaultRejectList()), 1u);
  EXPECT_EQ(dir.Read("fax.txt"), "075512345678\r\n");
}

TEST(FaxTidierTest, OpenFailureLeavesTheLastResult) {
  TempDir dir;
  dir.Write("in.txt", "0755-12345678\n");
  FaxTidier tidier;
  tidier.Run(dir.File("in.txt"), dir.File("out.txt"), DefaultRejectList());
  try {
    tidier.Run(dir.File("none.txt"), dir.File("out2.txt"), DefaultRejectList());
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.File("none.txt"));
  }
  EXPECT_EQ(tidier.KeptNumbers(), std::vector<std::string>{"075512345678"});
  EXPECT_FALSE(std::filesystem::exists(dir.File("out2.txt")));
}

TEST(FaxTidierTest, CreateFailureKeepsTheNewResultAndWritesNothing) {
  TempDir dir;
  dir.Write("in.txt", "0755-1234567\n");
  std::filesystem::create_directory(dir.File("folder"));
  FaxTidier tidier;
  for (const std::string& target : {dir.File("missing/out.txt"), dir.File("folder")}) {
    try {
      tidier.Run(dir.File("in.txt"), target, DefaultRejectList());
      FAIL() << "no error for " << target;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file " + target);
    }
    EXPECT_EQ(tidier.KeptNumbers(), std::vector<std::string>{"07551234567"});
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("folder")));
}

// A UTF-8 fax list (full-width digits) tidies as its GBK twin; a file that
// is no text is refused by name with both lists and the output as they were.
TEST(FaxTidierTest, Utf8ListIsReadAsGbkAndBinaryRefused) {
  TempDir dir;
  dir.Write("utf8.txt", "\xEF\xBC\x90\xEF\xBC\x97\xEF\xBC\x95\xEF\xBC\x95-12345678\n");
  FaxTidier tidier;
  bool from_utf8 = false;
  EXPECT_EQ(tidier.Run(dir.File("utf8.txt"), dir.File("out.txt"), DefaultRejectList(),
                       ListEncoding::kGbk, &from_utf8),
            1u);
  EXPECT_TRUE(from_utf8);
  EXPECT_EQ(dir.Read("out.txt"), "075512345678\r\n");

  dir.Write("image.bin", std::string("\x89PNG\0\0\x01", 7));
  try {
    tidier.Run(dir.File("image.bin"), dir.File("out.txt"), DefaultRejectList());
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), NotTextMessage(dir.File("image.bin")));
  }
  EXPECT_EQ(tidier.KeptNumbers(), std::vector<std::string>{"075512345678"});
  EXPECT_EQ(dir.Read("out.txt"), "075512345678\r\n");
}

}  // namespace
}  // namespace quorvana::tools
