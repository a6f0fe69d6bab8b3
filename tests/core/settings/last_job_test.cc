// The last job's file: written and read back as it was, what a hand-edited
// file may hold, and a bad page limit named with its line.
#include "settings/last_job.h"

#include <gtest/gtest.h>

#include <string>

#include "io/error.h"
#include "support/temp_dir.h"
#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using namespace text::literals;
using testing::TempDir;

TEST(LastJobTest, SavedAndLoadedAsItWas) {
  TempDir dir;
  const std::string path = LastJobPath(dir.path());
  EXPECT_EQ(LoadLastJob(path), LastJob{});  // none yet
  const LastJob job{{"深圳 机械"_gbk, "a=b"}, {"阿里巴巴"_gbk, "慧聪中国"_gbk}, 3};
  SaveLastJob(path, job);
  EXPECT_EQ(LoadLastJob(path), job);
  // UTF-8 text, as the other options files of the data folder.
  EXPECT_NE(dir.Read(LastJob::kFileName).find("keyword=深圳 机械\n"), std::string::npos);
}

TEST(LastJobTest, ReadsAHandEditedFile) {
  const LastJob job = ParseLastJob(
      "\xEF\xBB\xBF# note\r\n\r\n keyword = 东莞 模具 \r\nfuture=1\nno equals\nkeyword=\r\n"
      "pages=0\r\nportal=慧聪中国\r\n",
      "last-job.conf");
  EXPECT_EQ(job, (LastJob{{"东莞 模具"_gbk}, {"慧聪中国"_gbk}, 0}));
}

TEST(LastJobTest, RefusesABadPageLimitNamingTheLine) {
  for (const char* pages : {"pages=-1", "pages=x", "pages=", "pages=10000001"}) {
    SCOPED_TRACE(pages);
    try {
      ParseLastJob(std::string("keyword=a\n") + pages + "\n", "last-job.conf");
      FAIL() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("last-job.conf, line 2: pages must be", 0), 0u)
          << e.what();
    }
  }
}

}  // namespace
}  // namespace quorvana
