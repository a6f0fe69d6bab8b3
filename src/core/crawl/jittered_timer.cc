/*
 * Stretches each interval set on the wrapped timer by a random 0 to 50 percent of it while jitter
 * is on; enabling, the interval read back and the interval the timer was made with pass through
 * untouched.
 */
#include "crawl/jittered_timer.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

namespace quorvana {

JitteredTimer::RandomSource JitteredTimer::DefaultRandomSource() {
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

int JitteredTimer::JitteredWait(int pace_ms, double unit) {
  // NaN from a broken source counts as no jitter, not as a zero wait.
  const double draw = std::isnan(unit) ? 0.0 : std::clamp(unit, 0.0, 1.0);
  // For example, pace 8000 ms with draw 0.25 gives 8000 + lround(1000) = 9000 ms, and draw 1 gives
  // 12000.
  return pace_ms + static_cast<int>(std::lround(pace_ms * 0.5 * draw));
}

JitteredTimer::JitteredTimer(std::unique_ptr<CrawlTimer> inner, RandomSource random)
    : inner_(std::move(inner)), random_(std::move(random)) {
  if (!random_) random_ = DefaultRandomSource();
}

void JitteredTimer::SetInterval(int milliseconds) {
  inner_->SetInterval(jitter_ ? JitteredWait(milliseconds, random_()) : milliseconds);
}

}  // namespace quorvana
