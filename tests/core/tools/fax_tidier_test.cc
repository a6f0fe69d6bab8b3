#include "tools/fax_tidier.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "io/error.h"
#include "support/temp_dir.h"
#include "text/gbk_literal.h"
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
