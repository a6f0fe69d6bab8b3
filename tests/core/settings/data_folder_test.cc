#include "settings/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// An installed program keeps the user's files in the user's folder; a build
// or an unpacked copy keeps them beside itself, as it always did.
TEST(DefaultDataFolderTest, InstalledProgramUsesTheUsersFolder) {
  TempDir dir;
  const std::string build = dir.File("build/bin/");
  const std::string installed = dir.File("usr/bin/");
  std::filesystem::create_directories(build);
  std::filesystem::create_directories(installed);
  std::filesystem::create_directories(dir.File("usr/share/applications"));
  dir.Write("usr/share/applications/quorvana.desktop", "[Desktop Entry]\n");
  const std::string xdg = dir.File("data");
  const std::string home = dir.File("home");
  struct Case {
    const char* name;
    std::string exe, xdg, home, expected;
  } cases[] = {
      {"build", build, xdg, home, build},
      {"installed", installed, xdg, home, xdg + "/quorvana/"},
      {"installed, no XDG_DATA_HOME", installed, "", home, home + "/.local/share/quorvana/"},
      {"installed, relative XDG_DATA_HOME", installed, "data", home,
       home + "/.local/share/quorvana/"},
      {"installed, nowhere else", installed, "", "", installed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultDataFolder(c.exe, c.xdg, c.home), c.expected) << c.name;
  }
}

TEST(DefaultDataFolderTest, ReadOnlyProgramFolderUsesTheUsersFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any folder";
  TempDir dir;
  const std::string exe = dir.File("bin/");
  std::filesystem::create_directories(exe);
  ::chmod(exe.c_str(), 0555);
  EXPECT_EQ(DefaultDataFolder(exe, "", dir.File("home")), dir.File("home/.local/share/quorvana/"));
  ::chmod(exe.c_str(), 0755);
}

}  // namespace
}  // namespace quorvana
