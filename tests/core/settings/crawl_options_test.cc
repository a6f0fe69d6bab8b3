// The crawl options file: what each line means, which lines are refused and
// how the refusal names the place, and that a save keeps what it does not
// know.
#include "settings/crawl_options.h"

#include <gtest/gtest.h>

#include <string>

#include "io/error.h"
#include "support/temp_dir.h"

namespace quorvana {
namespace {

using testing::TempDir;

TEST(CrawlOptionsTest, ParsesTheKnownKeysAndKeepsOthers) {
  const CrawlOptions options = ParseCrawlOptions(
      "\xEF\xBB\xBF# comment\r\n"
      "\n"
      "  end_after_empty_pages = 0\r\n"
      "pace_jitter=1\n"
      "proxy=socks5://127.0.0.1:1080\n"
      "load_images=1\n"
      "future_key=some value\n",
      "crawl-options.conf");
  EXPECT_EQ(options.end_after_empty_pages, 0);
  EXPECT_TRUE(options.pace_jitter);
  EXPECT_EQ(options.proxy, "socks5://127.0.0.1:1080");
  EXPECT_TRUE(options.load_images);
  ASSERT_EQ(options.other.size(), 1u);
  EXPECT_EQ(options.other[0].first, "future_key");
  EXPECT_EQ(options.other[0].second, "some value");
  // Written and read again: the same options, the unknown key included.
  EXPECT_EQ(ParseCrawlOptions(FormatCrawlOptions(options), "x"), options);
}

TEST(CrawlOptionsTest, BadLinesAreRefusedWithFileAndLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"end_after_empty_pages=-1", "line 1: end_after_empty_pages must be a whole number from 0"},
      {"\n\nend_after_empty_pages=1001", "line 3: end_after_empty_pages"},
      {"end_after_empty_pages=", "line 1: end_after_empty_pages"},
      {"end_after_empty_pages=99999999999999", "line 1: end_after_empty_pages"},
      {"pace_jitter=yes", "line 1: pace_jitter must be 0 or 1: 'yes'"},
      {"load_images=2", "line 1: load_images must be 0 or 1"},
      {"proxy=ftp://h:21", "line 1: bad proxy 'ftp://h:21': the scheme must be http or socks5"},
      {"proxy=http://h", "line 1: bad proxy 'http://h': no port"},
      {"#\njust words", "line 2: not a key=value line"},
      {"=1", "line 1: no key"},
  };
  for (const auto& c : cases) {
    try {
      ParseCrawlOptions(c.text, "/data/crawl-options.conf");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("/data/crawl-options.conf, ") + c.message),
                std::string::npos)
          << e.what();
    }
  }
}

TEST(CrawlOptionsTest, NoFileGivesTheDefaultsAndASaveCreatesIt) {
  TempDir dir;
  const std::string path = CrawlOptionsPath(dir.path());
  EXPECT_EQ(LoadCrawlOptions(path), CrawlOptions{});
  EXPECT_EQ(CrawlOptions{}.end_after_empty_pages, 3);

  CrawlOptions options;
  options.proxy = "http://u:p@proxy.test:3128";
  options.other = {{"kept", "1"}};
  SaveCrawlOptions(path, options);
  EXPECT_EQ(LoadCrawlOptions(path), options);

  // A bad file is an error, not silently the defaults.
  dir.Write("crawl-options.conf", "pace_jitter=on\n");
  EXPECT_THROW(LoadCrawlOptions(path), Error);
}

}  // namespace
}  // namespace quorvana
