#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "crawl/search_bar_settings.h"
#include "io/error.h"
#include "support/fake_search_bar_view.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using testing::FakeSearchBarView;
using testing::TempDir;
using namespace text::literals;

// The search bar after LoadSettings, and the error it threw ("" for none).
struct LoadCase {
  const char* name;
  const char* file;  // nullptr: no settings file
  std::string keyword;
  std::string address;
  std::string portal;
  int start_page;
  bool autosave;
  int pace;
  std::string error;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

const char kNotInteger[] = "' is not a valid integer value";

class LoadSettingsTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadSettingsTest, AppliesLinesInOrderAndStopsAtTheFirstBadOne) {
  const LoadCase& c = GetParam();
  TempDir dir;
  std::string path = SettingsPath(dir.path());
  if (c.file) dir.Write("quorvadir.ini", c.file);
  FakeSearchBarView view;
  std::string error;
  try {
    LoadSettings(path, view);
  } catch (const Error& e) {
    error = e.what();
  }
  EXPECT_EQ(error, c.error);
  EXPECT_EQ(view.keyword, c.keyword);
  EXPECT_EQ(view.address, c.address);
  EXPECT_EQ(view.portal, c.portal);
  EXPECT_EQ(view.start_page, c.start_page);
  EXPECT_EQ(view.autosave, c.autosave);
  EXPECT_EQ(view.pace, c.pace);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSettingsTest,
    ::testing::Values(
        LoadCase{"NoFile", nullptr, "深圳 机械"_gbk, "", "阿里巴巴"_gbk, 1, false, 8, ""},
        // The saved start page wins over the reset by the new keyword.
        LoadCase{
            "AllSix",
            "上海 模具\r\nhttp://h/2.html\r\n慧聪中国\r\n12\r\nautosaveyes\r\n5\r\n"_gbk.c_str(),
            "上海 模具"_gbk, "http://h/2.html", "慧聪中国"_gbk, 12, true, 5, ""},
        LoadCase{"AutosaveOtherCase", "k\r\na\r\np\r\n3\r\nAutosaveYes\r\n5\r\n", "k", "a", "p", 3,
                 false, 5, ""},
        LoadCase{"AutosaveTrailingBlank", "k\r\na\r\np\r\n3\r\nautosaveyes \r\n5\r\n", "k", "a",
                 "p", 3, false, 5, ""},
        LoadCase{"ClampLow", "k\r\na\r\np\r\n0\r\nautosaveno\r\n-5\r\n", "k", "a", "p", 1, false, 1,
                 ""},
        LoadCase{"ClampHigh", "k\r\na\r\np\r\n99999999\r\nautosaveno\r\n5000\r\n", "k", "a", "p",
                 10000000, false, 1000, ""},
        LoadCase{"LettersOnLine4", "k\r\na\r\n慧聪中国\r\nabc\r\nautosaveyes\r\n5\r\n"_gbk.c_str(),
                 "k", "a", "慧聪中国"_gbk, 1, false, 8, "'abc" + std::string(kNotInteger)},
        LoadCase{"TrailingBlankOnLine6", "k\r\na\r\np\r\n  12\r\nautosaveyes\r\n5 \r\n", "k", "a",
                 "p", 12, true, 8, "'5 " + std::string(kNotInteger)},
        LoadCase{"EmptyFile", "", "", "", "", 1, false, 8, "'" + std::string(kNotInteger)},
        LoadCase{"OneLine", "k\r\n", "k", "", "", 1, false, 8, "'" + std::string(kNotInteger)},
        LoadCase{"ThreeLines", "k\r\na\r\np\r\n", "k", "a", "p", 1, false, 8,
                 "'" + std::string(kNotInteger)},
        LoadCase{"FourLines", "k\r\na\r\np\r\n7\r\n", "k", "a", "p", 7, false, 8,
                 "'" + std::string(kNotInteger)},
        LoadCase{"FiveLines", "k\r\na\r\np\r\n7\r\nautosaveyes\r\n", "k", "a", "p", 7, true, 8,
                 "'" + std::string(kNotInteger)},
        LoadCase{"SevenLines", "k\r\na\r\np\r\n7\r\nautosaveyes\r\n9\r\nabc\r\n", "k", "a", "p", 7,
                 true, 9, ""},
        // LF alone ends a line too; a CR elsewhere is part of the text; the
        // last line needs no line end.
        LoadCase{"BareLineFeeds", "k\rx\na\np\n7\nautosaveyes\n9", "k\rx", "a", "p", 7, true, 9,
                 ""},
        LoadCase{"Hex", "k\r\na\r\np\r\n$1F\r\nautosaveno\r\n0X1a\r\n", "k", "a", "p", 31, false,
                 26, ""},
        LoadCase{"SignedHex", "k\r\na\r\np\r\n-$1F\r\nautosaveno\r\n9\r\n", "k", "a", "p", 1, false,
                 8, "'-$1F" + std::string(kNotInteger)},
        LoadCase{"BlanksAroundKeyword", "  深圳 \r\na\r\np\r\n2\r\nautosaveno\r\n9\r\n"_gbk.c_str(),
                 "  深圳 "_gbk, "a", "p", 2, false, 9, ""}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(LoadSettingsTest, LongLinesAreReadWhole) {
  TempDir dir;
  std::string keyword(100000, 'k');
  dir.Write("quorvadir.ini", keyword + "\r\na\r\np\r\n2\r\nautosaveno\r\n9\r\n");
  FakeSearchBarView view;
  LoadSettings(SettingsPath(dir.path()), view);
  EXPECT_EQ(view.keyword, keyword);
  EXPECT_EQ(view.pace, 9);
}

// A file that exists but cannot be opened: the run-time's message, nothing
// applied. A socket refuses to open even for root.
TEST(LoadSettingsTest, UnopenableFileThrowsAndAppliesNothing) {
  TempDir dir;
  std::string path = SettingsPath(dir.path());
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  FakeSearchBarView view;
  try {
    LoadSettings(path, view);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "I/O error 6");  // ENXIO
  }
  ::close(fd);
  EXPECT_EQ(view.keyword, "深圳 机械"_gbk);
  EXPECT_EQ(view.pace, 8);
}

TEST(StrToIntTest, RangeSignsAndForms) {
  EXPECT_EQ(StrToInt("2147483647"), 2147483647);
  EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(StrToInt("  +007"), 7);
  EXPECT_EQ(StrToInt("$7fffffff"), 2147483647);
  EXPECT_EQ(StrToInt("0x0"), 0);
  for (const char* bad : {"2147483648", "-2147483649", "$80000000", "$", "0x", "-", " ", "\t1",
                          "1 2", "+-1", "0x1g", "12abc", "- 1"}) {
    EXPECT_THROW(StrToInt(bad), Error) << bad;
  }
}

TEST(SaveSettingsTest, WritesSixCrLfLines) {
  TempDir dir;
  FakeSearchBarView view;
  view.keyword = " 深圳 机械 "_gbk;
  view.address = "http://h/7.html";
  view.portal = "万国商业"_gbk;
  view.start_page = 7;
  view.autosave = true;
  view.pace = 8;
  std::string path = SettingsPath(dir.path());
  SaveSettings(path, view);
  EXPECT_EQ(dir.Read("quorvadir.ini"),
            " 深圳 机械 \r\nhttp://h/7.html\r\n万国商业\r\n7\r\nautosaveyes\r\n8\r\n"_gbk);

  view.autosave = false;
  SaveSettings(path, view);
  FakeSearchBarView restored;
  LoadSettings(path, restored);
  EXPECT_EQ(restored.keyword, " 深圳 机械 "_gbk);
  EXPECT_EQ(restored.portal, "万国商业"_gbk);
  EXPECT_EQ(restored.start_page, 7);
  EXPECT_FALSE(restored.autosave);
  EXPECT_EQ(dir.Read("quorvadir.ini"),
            " 深圳 机械 \r\nhttp://h/7.html\r\n万国商业\r\n7\r\nautosaveno\r\n8\r\n"_gbk);
}

TEST(SaveSettingsTest, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  const char old_file[] = "k\r\na\r\np\r\n3\r\nautosaveno\r\n5\r\n";
  dir.Write("quorvadir.ini", old_file);
  FakeSearchBarView view;
  view.keyword = std::string(200, 'x');
  {
    testing::FileSizeLimit limit(16);
    EXPECT_THROW(SaveSettings(SettingsPath(dir.path()), view), Error);
  }
  EXPECT_EQ(dir.Read("quorvadir.ini"), old_file);
  // No temporary file is left behind either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  // A missing folder: the run-time's message, nothing created.
  try {
    SaveSettings(SettingsPath(dir.File("missing/")), view);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
}

}  // namespace
}  // namespace quorvana
