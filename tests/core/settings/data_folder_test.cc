#include "settings/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace quorvana {
namespace {

using quorvana::testing::TempDir;

TEST(ResolveDataFolderTest, OptionBeatsEnvironmentBeatsExecutableFolder) {
  TempDir dir;
  const std::string option = dir.File("option");
  const std::string env = dir.File("env");
  const std::string exe = dir.File("exe");
  struct Case {
    std::string option, environment, expected;
  } cases[] = {
      {option, env, option + "/"},
      {"", env, env + "/"},
      {"", "", exe + "/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveDataFolder(c.option, c.environment, exe), c.expected);
    // The chosen folder exists afterwards, so the first save cannot fail on it.
    EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.expected;
  }
}

TEST(ResolveDataFolderTest, RelativeAndDottedPathsBecomeOneAbsoluteFolder) {
  TempDir dir;
  std::string folder = ResolveDataFolder(dir.File("a/../b/"), "", dir.path());
  EXPECT_EQ(folder, dir.File("b/"));
  EXPECT_TRUE(ResolveDataFolder("relative-data", "", dir.path()).starts_with("/"));
  std::filesystem::remove("relative-data");
}

}  // namespace
}  // namespace quorvana
