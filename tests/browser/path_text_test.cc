// Paths made by the core (UTF-8 bytes) shown and opened by Qt, and back: a
// Chinese folder name with a blank survives both ways, where reading the
// bytes as GBK would garble it.
#include "browser/path_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <fstream>

#include "browser/gbk_qt.h"
#include "support/temp_dir.h"

namespace quorvana::browser {
namespace {

TEST(PathTextTest, ChineseFolderNamesGoBothWaysUnchanged) {
  quorvana::testing::TempDir dir;
  const std::string folder = dir.path() + "张三 的数据/";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string file = folder + "crawl-journal-20260101-120000.txt";
  std::ofstream(file) << "x";

  const QString shown = PathToQString(file);
  EXPECT_TRUE(shown.contains(QStringLiteral(u"/张三 的数据/crawl-journal-")))
      << shown.toStdString();
  EXPECT_TRUE(QFileInfo::exists(shown));
  EXPECT_NE(shown, FromGbk(file));  // the old way showed mojibake

  EXPECT_EQ(QStringToPath(shown), file);
  EXPECT_EQ(QStringToPath(QStringLiteral(u"/tmp/李四/名录.txt")), "/tmp/李四/名录.txt");
  EXPECT_EQ(PathToQString(""), QString());
}

}  // namespace
}  // namespace quorvana::browser
