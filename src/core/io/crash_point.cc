#include "io/crash_point.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace quorvana::io {

namespace {

// Set by test code before the work it kills; counted by whichever thread
// writes (a GUI's may write on more than one).
CrashSite armed_site = CrashSite::kJournalTorn;
long armed_nth = 0;
std::atomic<long> passings[kCrashSiteCount];

// Counts the passing; true when it is the armed one.
bool Due(CrashSite site) {
  const long n = passings[static_cast<int>(site)].fetch_add(1, std::memory_order_relaxed) + 1;
  return armed_nth != 0 && site == armed_site && n == armed_nth;
}

}  // namespace

void ArmCrashPoint(CrashSite site, long nth) {
  armed_site = site;
  armed_nth = nth;
  for (std::atomic<long>& count : passings) count.store(0, std::memory_order_relaxed);
}

long CrashPointPassings(CrashSite site) {
  return passings[static_cast<int>(site)].load(std::memory_order_relaxed);
}

void PassCrashPoint(CrashSite site) {
  if (Due(site)) raise(SIGKILL);
}

void PassTornWritePoint(int fd, const void* bytes, std::size_t size) {
  if (!Due(CrashSite::kJournalTorn)) return;
  // What a kill in the middle of write() can leave: a prefix of the record.
  [[maybe_unused]] const ssize_t written = ::write(fd, bytes, size / 2);
  raise(SIGKILL);
}

}  // namespace quorvana::io
