// A wall clock that stands still, for the core's time stamps under test.
#pragma once

#include <ctime>

#include "base/clock.h"

namespace quorvana::testing {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(std::time_t now) : now_(now) {}
  std::time_t Now() const override { return now_; }

 private:
  std::time_t now_;
};

}  // namespace quorvana::testing
