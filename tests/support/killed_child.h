// Crash tests' children: a part of a test run in a forked process that must
// end by SIGKILL (a crash point, or the test's own raise), never by a return,
// an exit or a destructor, so that nothing is flushed, synced or closed.
//
// The child runs on after fork in a copy of the test's process. The test
// forks with no other thread running (RunKilledChild refuses otherwise), so
// the child may call anything: no lock can be left held by a thread that
// did not come along. It must not use gtest's assertions (their failures
// would die with it): it checks with QUORVANA_CHILD_CHECK, which ends it
// with the failing line, and tells the parent what it saw through a
// SharedMemory block made before the fork.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <array>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "io/crash_point.h"

namespace quorvana::testing {

// One T in memory shared with the children forked after it is made: what a
// child wrote before it was killed is there for the parent.
template <typename T>
class SharedMemory {
  static_assert(std::is_trivially_copyable_v<T>, "a child writes it byte by byte");

 public:
  SharedMemory() {
    void* block =
        mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::runtime_error("mmap failed");
    value_ = new (block) T{};
  }
  ~SharedMemory() { munmap(value_, sizeof(T)); }
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  T* operator->() const { return value_; }
  T& operator*() const { return *value_; }
  void Clear() { *value_ = T{}; }

 private:
  T* value_;
};

// Forks and runs `body` in the child. Success only when the child died of
// SIGKILL; a child that returned from `body` (the kill never came), failed
// a check or died otherwise is a failure saying so, and so is a test
// process that runs a second thread when it forks.
::testing::AssertionResult RunKilledChild(const std::function<void()>& body);

// Ends the child, telling the parent the line of the check that failed;
// outside a child, aborts the test program.
[[noreturn]] void ChildCheckFailed(int line);

#define QUORVANA_CHILD_CHECK(condition)                                \
  do {                                                                 \
    if (!(condition)) ::quorvana::testing::ChildCheckFailed(__LINE__); \
  } while (false)

// Where a child is killed: the nth passing of a crash point.
struct KillPoint {
  io::CrashSite site;
  long nth;
};
const char* SiteName(io::CrashSite site);

using Passings = std::array<long, io::kCrashSiteCount>;
// The passings of every site since the last io::ArmCrashPoint.
Passings CountPassings();

// The seed of the sweeps' random kill points: --gtest_random_seed when
// given, else a fixed one, so that a run is repeated exactly. Printed.
unsigned CrashSweepSeed();

// For each of `sites`: every N from 1 to `every_up_to` (or all its
// passings), then `spread` more drawn with `seed`, one from each equal
// stretch of the passings left, so that they fall all over the run.
std::vector<KillPoint> KillSweep(const Passings& passings, const std::vector<io::CrashSite>& sites,
                                 long every_up_to, int spread, unsigned seed);

// Where the kills of a sweep landed, so that a sweep that never hits the
// middle of the work shows.
struct LandingTally {
  int before = 0;  // before the first row was read (or the first batch kept)
  int midway = 0;
  int after = 0;  // after the work ended
  int total() const { return before + midway + after; }
  // One line: "<what>: 40 kills, 31 midway, 5 before the first row, 4 after the end".
  void Print(const char* what, const char* unit = "row") const;
};

}  // namespace quorvana::testing
