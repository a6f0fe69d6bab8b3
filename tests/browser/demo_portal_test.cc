// The demo portal launcher against stand-in programs: it passes the options
// the sample portal takes, reads the port, adds the host rule after the flags
// already set, ends the server with itself and with a dying parent, and
// explains every way a server can fail to start, leaving none running.
#include "browser/demo_portal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "io/error.h"
#include "support/temp_dir.h"

namespace quorvana::browser {
namespace {

using quorvana::testing::TempDir;

// A stand-in server: a shell script that records its pid and arguments.
void WriteProgram(const TempDir& dir, const std::string& body) {
  dir.Write(DemoPortalLauncher::kProgramName, "#!/bin/sh\necho $$ > \"" + dir.File("pid") +
                                                  "\"\necho \"$@\" > \"" + dir.File("args") +
                                                  "\"\n" + body + "\n");
  ::chmod(dir.File(DemoPortalLauncher::kProgramName).c_str(), 0755);
}

// Generous: a loaded machine may take seconds to start a shell.
constexpr int kProcessWaitMs = 30000;

pid_t RecordedPid(const TempDir& dir) {
  for (int waited = 0; waited < kProcessWaitMs && dir.Read("pid").empty(); waited += 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return static_cast<pid_t>(std::stol(dir.Read("pid")));
}

// Gone or a zombie nobody has reaped yet: either way no longer serving.
bool Ended(pid_t pid) {
  if (::kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string skip, state;
  stat >> skip >> skip >> state;
  return state == "Z";
}

bool EndsWithin(pid_t pid, int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (Ended(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return Ended(pid);
}

class DemoPortalTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 1); }
  void TearDown() override { ::unsetenv("QTWEBENGINE_CHROMIUM_FLAGS"); }
  DemoPortalOptions Options() const {
    return {dir_.path(), dir_.File("data/"), dir_.File("requests.log"), kProcessWaitMs};
  }
  TempDir dir_;
};

TEST_F(DemoPortalTest, StartsServerAndMapsEveryHostAfterTheFlagsAlreadySet) {
  WriteProgram(dir_, "echo 'PORT 4321'\nexec sleep 30");
  pid_t pid;
  {
    DemoPortalLauncher launcher;
    launcher.Start(Options());
    EXPECT_EQ(launcher.port(), 4321);
    EXPECT_STREQ(std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"),
                 "--disable-gpu --host-resolver-rules=\"MAP * 127.0.0.1:4321\"");
    pid = RecordedPid(dir_);
    EXPECT_EQ(dir_.Read("args"), "--port 0 --log " + dir_.File("requests.log") + " --data-dir " +
                                     dir_.File("data/") + "\n");
    EXPECT_FALSE(Ended(pid));
  }
  EXPECT_TRUE(Ended(pid)) << "the server outlived its launcher";
}

TEST_F(DemoPortalTest, WithoutLogFileDiscardsTheLog) {
  WriteProgram(dir_, "echo 'PORT 80'\nexec sleep 30");
  DemoPortalOptions options = Options();
  options.log_file.clear();
  options.data_folder.clear();
  DemoPortalLauncher launcher;
  launcher.Start(options);
  EXPECT_EQ(dir_.Read("args"), "--port 0 --log /dev/null\n");
}

TEST_F(DemoPortalTest, ServerEndsWhenTheProgramDiesWithoutCleaningUp) {
  WriteProgram(dir_, "echo 'PORT 4321'\nexec sleep 30");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DemoPortalLauncher launcher;
    try {
      launcher.Start(Options());
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);  // no destructor: as if killed
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(EndsWithin(RecordedPid(dir_), kProcessWaitMs))
      << "the server outlived a dead program";
}

// Every failure names the program and the cause, and leaves no server.
struct FailureCase {
  const char* name;
  const char* body;  // empty: no program at all
  const char* message;
  // Short only where the wait running out is the case: the others end when
  // the program does, which a loaded machine may delay.
  int start_timeout_ms = kProcessWaitMs;
};

class DemoPortalFailureTest : public DemoPortalTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DemoPortalFailureTest, ThrowsAClearErrorAndLeavesNoServer) {
  const FailureCase& c = GetParam();
  if (*c.body) WriteProgram(dir_, c.body);
  DemoPortalOptions options = Options();
  options.start_timeout_ms = c.start_timeout_ms;
  DemoPortalLauncher launcher;
  try {
    launcher.Start(options);
    FAIL() << "started";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(dir_.File(DemoPortalLauncher::kProgramName)), std::string::npos)
        << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
  EXPECT_EQ(launcher.port(), 0);
  EXPECT_STREQ(std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"), "--disable-gpu");
  if (*c.body) {
    EXPECT_TRUE(Ended(RecordedPid(dir_)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DemoPortalFailureTest,
    ::testing::Values(
        FailureCase{"Missing", "", "No such file or directory"},
        FailureCase{"Silent", "exec sleep 30", "did not report its port within 300 ms", 300},
        FailureCase{"EndsEarly", "echo 'cannot bind' >&2; exit 3",
                    "ended without reporting its port (exit status 3)"},
        FailureCase{"OtherFirstLine", "echo 'listening'; exec sleep 30",
                    "its first line is not \"PORT <n>\": listening"},
        FailureCase{"PortOutOfRange", "echo 'PORT 70000'; exec sleep 30", "PORT 70000"},
        FailureCase{"ClosesOutputButStays", "exec >&-; exec sleep 30",
                    "closed its output without reporting its port"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quorvana::browser
