/*
 * Runs a crash test's body in a forked child and turns how the child ended into a gtest result.
 * SIGKILL counts as success, and the exit codes set here tell apart a body that returned, a failed
 * QUORVANA_CHILD_CHECK and an exception. The line of a failed check reaches the parent through a
 * SharedMemory int whose address the child stores in failed_check_line. The rest plans the kill
 * sweeps: CountPassings reads how often each crash site was passed, CrashSweepSeed picks the seed,
 * and KillSweep turns both into the passings at which children are killed.
 */
#include "support/killed_child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iterator>
#include <random>
#include <system_error>

namespace quorvana::testing {

namespace {

constexpr int kReturned = 0;
constexpr int kCheckFailed = 3;
constexpr int kThrew = 4;

// Null in the parent and set only in the forked child, so ChildCheckFailed can tell the two apart.
int* failed_check_line = nullptr;

}  // namespace

void ChildCheckFailed(int line) {
  if (!failed_check_line) {
    // Outside a child (a test's uninterrupted run): no parent would hear it.
    std::fprintf(stderr, "check at line %d failed\n", line);
    std::abort();
  }
  *failed_check_line = line;
  // _exit runs no atexit handlers and flushes no stdio buffers, so the child leaves behind only
  // its exit code.
  _exit(kCheckFailed);
}

::testing::AssertionResult RunKilledChild(const std::function<void()>& body) {
  std::error_code error;
  // /proc/self/task holds one entry per thread of this process.
  const auto threads = std::distance(std::filesystem::directory_iterator("/proc/self/task", error),
                                     std::filesystem::directory_iterator());
  if (error || threads != 1) {
    return ::testing::AssertionFailure() << "the test runs " << threads << " threads at fork";
  }
  SharedMemory<int> line;
  // Buffered output would be written twice, once by each process.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return ::testing::AssertionFailure() << "fork failed";
  if (child == 0) {
    // The block was mapped before the fork, so a line written through this pointer is what the
    // parent reads from *line.
    failed_check_line = &*line;
    try {
      body();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child threw: %s\n", e.what());
      _exit(kThrew);
    }
    _exit(kReturned);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "waitpid failed";
  // A kill is the only way the child is meant to end, because the body should never return.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return ::testing::AssertionSuccess();
  if (WIFSIGNALED(status)) {
    return ::testing::AssertionFailure() << "the child died of signal " << WTERMSIG(status);
  }
  switch (WEXITSTATUS(status)) {
    case kReturned:
      return ::testing::AssertionFailure() << "the child ran to its end: the kill never came";
    case kCheckFailed:
      return ::testing::AssertionFailure() << "the child's check at line " << *line << " failed";
    case kThrew:
      return ::testing::AssertionFailure() << "the child threw (its message is on stderr)";
    default:
      return ::testing::AssertionFailure() << "the child exited with " << WEXITSTATUS(status);
  }
}

const char* SiteName(io::CrashSite site) {
  switch (site) {
    case io::CrashSite::kJournalTorn:
      return "torn journal record";
    case io::CrashSite::kJournalWritten:
      return "journal record written";
    case io::CrashSite::kCommitBefore:
      return "before COMMIT";
    case io::CrashSite::kCommitAfter:
      return "after COMMIT";
    case io::CrashSite::kRenameBefore:
      return "before rename";
    case io::CrashSite::kRenameAfter:
      return "after rename";
  }
  return "?";
}

Passings CountPassings() {
  Passings passings{};
  for (int i = 0; i < io::kCrashSiteCount; ++i) {
    passings[i] = io::CrashPointPassings(static_cast<io::CrashSite>(i));
  }
  return passings;
}

unsigned CrashSweepSeed() {
  const int flag = GTEST_FLAG_GET(random_seed);
  // A flag of 0 means no seed was given, so the fixed seed is used.
  const unsigned seed = flag != 0 ? static_cast<unsigned>(flag) : 20261213u;
  std::printf("crash sweep seed %u (--gtest_random_seed=%u repeats it)\n", seed, seed);
  return seed;
}

std::vector<KillPoint> KillSweep(const Passings& passings, const std::vector<io::CrashSite>& sites,
                                 long every_up_to, int spread, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<KillPoint> points;
  for (const io::CrashSite site : sites) {
    const long count = passings[static_cast<int>(site)];
    // For example, with 20 passings, every_up_to 5 and spread 3, n runs from 1 to 5, rest is 15,
    // and one random n is drawn from each of 6-10, 11-15 and 16-20.
    const long every = std::min(count, every_up_to);
    for (long n = 1; n <= every; ++n) points.push_back({site, n});
    const long rest = count - every;
    // When fewer passings are left than spread, each stretch is a single passing, so no n repeats;
    // when rest is 0, no stretch is drawn.
    const long stretches = std::min<long>(spread, rest);
    for (long i = 0; i < stretches; ++i) {
      const long first = every + 1 + rest * i / stretches;
      const long last = every + rest * (i + 1) / stretches;
      points.push_back({site, std::uniform_int_distribution<long>(first, last)(random)});
    }
  }
  return points;
}

void LandingTally::Print(const char* what, const char* unit) const {
  std::printf("%s: %d kills, %d midway, %d before the first %s, %d after the end\n", what, total(),
              midway, before, unit, after);
}

}  // namespace quorvana::testing
