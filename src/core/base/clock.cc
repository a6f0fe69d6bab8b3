/*
 * Provides the real wall clock as one lazily built static, and formats times in the local zone.
 */
#include "base/clock.h"

namespace quorvana {

namespace {

class SystemClockImpl final : public Clock {
 public:
  std::time_t Now() const override { return std::time(nullptr); }
};

}  // namespace

const Clock& SystemClock() {
  static const SystemClockImpl clock;
  return clock;
}

std::string FormatLocalTime(std::time_t time, const char* format) {
  std::tm local{};
  localtime_r(&time, &local);
  char stamp[64];
  // strftime returns 0 when the text would not fit 64 bytes, which gives an empty string.
  const std::size_t length = std::strftime(stamp, sizeof stamp, format, &local);
  return std::string(stamp, length);
}

}  // namespace quorvana
