// Clock: the wall clock as the core reads it.
//
// Time stamps of the crawl log and the names of set-aside files come from
// here, so a test fixes the time by passing a clock of its own. The crawl's
// waits are not read from it: they are ticks of CrawlTimer.
#pragma once

#include <ctime>
#include <string>

namespace quorvana {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::time_t Now() const = 0;
};

// The system's clock; lives as long as the program.
const Clock& SystemClock();

// `time` in the local time zone by strftime's `format`.
std::string FormatLocalTime(std::time_t time, const char* format);

}  // namespace quorvana
