/*
 * Tests whole-file output and input: an AtomicFileWriter changes its target only at Commit, a
 * write refused by a read-only folder or a read-only file throws Error with "File access denied"
 * and leaves the old content, and reading a missing file throws Error.
 */
#include "io/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "io/error.h"
#include "support/temp_dir.h"

namespace quorvana::io {
namespace {

using quorvana::testing::TempDir;

TEST(AtomicFileWriterTest, ReplacesOnlyOnCommit) {
  TempDir dir;
  dir.Write("list.txt", "old\r\n");
  {
    AtomicFileWriter writer(dir.File("list.txt"));
    writer.WriteLine("new");
    // Before Commit the written line is not visible in the target.
    EXPECT_EQ(dir.Read("list.txt"), "old\r\n");
  }  // destroyed without Commit: old content stays, no temporary left behind
  EXPECT_EQ(dir.Read("list.txt"), "old\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
  AtomicFileWriter writer(dir.File("list.txt"));
  writer.WriteLine("new");
  writer.Commit();
  // WriteLine ends each line with CR LF, as the committed content shows.
  EXPECT_EQ(dir.Read("list.txt"), "new\r\n");
}

TEST(AtomicFileWriterTest, ReadOnlyFolderReportsAccessDeniedAndKeepsFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  TempDir dir;
  dir.Write("list.txt", "old\r\n");
  ::chmod(dir.path().c_str(), 0555);
  try {
    WriteWholeFile(dir.File("list.txt"), "new");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
  ::chmod(dir.path().c_str(), 0755);
  // The old content, read once the folder's mode is set back, shows that the refused write changed
  // nothing.
  EXPECT_EQ(dir.Read("list.txt"), "old\r\n");
}

TEST(AtomicFileWriterTest, ReadOnlyFileReportsAccessDeniedAndKeepsIt) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempDir dir;
  dir.Write("list.txt", "old\r\n");
  ::chmod(dir.File("list.txt").c_str(), 0444);
  try {
    // The folder stays writable here, so only the file's own 0444 mode can refuse the write.
    WriteWholeFile(dir.File("list.txt"), "new");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
  EXPECT_EQ(dir.Read("list.txt"), "old\r\n");
}

TEST(ReadWholeFileTest, MissingFile) {
  TempDir dir;
  EXPECT_THROW(ReadWholeFile(dir.File("none")), Error);
}

}  // namespace
}  // namespace quorvana::io
