// Crash points: places in the file layer where a crash test ends the process
// with SIGKILL, so that what a kill leaves is tested at the very write,
// commit or rename, not where a test happens to stop.
//
// Compiled in only with the build option QUORVANA_CRASH_POINTS (on where
// the tests are built); without it the macros are nothing. Armed only by
// ArmCrashPoint, which test code calls in its own process: no variable or
// file from outside can set one off. Passings are counted per site from the
// last ArmCrashPoint on, so that a test counts an uninterrupted run's before
// it sweeps N over them; arm before the work starts.
#pragma once

#include <cstddef>

#include "io_crash_points.h"  // made by the build: QUORVANA_CRASH_POINTS or not

namespace quorvana::io {

enum class CrashSite : int {
  kJournalTorn,     // a journal record, the first part of its bytes written
  kJournalWritten,  // a journal record written whole, before anything follows it
  kCommitBefore,    // a directory transaction about to COMMIT
  kCommitAfter,     // ... committed
  kRenameBefore,    // a file written whole, about to be renamed over its target
  kRenameAfter,     // ... renamed
};
inline constexpr int kCrashSiteCount = 6;

#ifdef QUORVANA_CRASH_POINTS
// Kills the process at the `nth` (from 1) passing of `site` from now on; 0
// kills nowhere. Counting starts anew for every site.
void ArmCrashPoint(CrashSite site, long nth);
long CrashPointPassings(CrashSite site);

void PassCrashPoint(CrashSite site);
// A torn write: at the armed passing, writes the first half of `bytes` to
// `fd` and kills; otherwise nothing.
void PassTornWritePoint(int fd, const void* bytes, std::size_t size);
#define QUORVANA_CRASH_POINT(site) ::quorvana::io::PassCrashPoint(::quorvana::io::CrashSite::site)
#define QUORVANA_TORN_WRITE_POINT(fd, bytes, size) \
  ::quorvana::io::PassTornWritePoint(fd, bytes, size)
#else
#define QUORVANA_CRASH_POINT(site) ((void)0)
#define QUORVANA_TORN_WRITE_POINT(fd, bytes, size) ((void)0)
#endif

}  // namespace quorvana::io
