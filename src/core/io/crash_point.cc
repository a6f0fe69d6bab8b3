#include "io/crash_point.h"

#include <signal.h>
#include <unistd.h>

namespace quorvana::io {

namespace {

struct Armed {
  CrashSite site = CrashSite::kJournalTorn;
  long nth = 0;
  long passings[kCrashSiteCount] = {};
};
Armed armed;

// Counts the passing; true when it is the armed one.
bool Due(CrashSite site) {
  const long n = ++armed.passings[static_cast<int>(site)];
  return armed.nth != 0 && site == armed.site && n == armed.nth;
}

}  // namespace

void ArmCrashPoint(CrashSite site, long nth) { armed = Armed{site, nth, {}}; }

long CrashPointPassings(CrashSite site) { return armed.passings[static_cast<int>(site)]; }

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
