/*
 * Drives fake timers from a clock that the test advances. Each FakeTimer adds itself to its
 * clock's list when made and removes itself when destroyed. The clock always fires the enabled
 * timer with the earliest due time. The factory makes timers for the session and keeps raw
 * pointers to them so they can be found by name.
 */
#include "support/fake_timer.h"

#include <algorithm>

namespace quorvana::testing {

FakeTimer* FakeClock::NextDue() const {
  FakeTimer* next = nullptr;
  for (FakeTimer* t : timers_) {
    // Strict < keeps the timer that was made first when two are due at the same time.
    if (t->enabled_ && (!next || t->due_ < next->due_)) next = t;
  }
  return next;
}

void FakeClock::Advance(std::int64_t ms) {
  std::int64_t target = now_ + ms;
  // NextDue is asked again after each tick because a handler may enable, disable or restart
  // timers. A timer that comes due again before target fires again: with interval 100,
  // Advance(250) from 0 fires at 100 and at 200, then leaves the time at 250.
  for (FakeTimer* t = NextDue(); t && t->due_ <= target; t = NextDue()) {
    // max keeps the time from going back when a timer's due time is already past.
    now_ = std::max(now_, t->due_);
    t->Fire();
  }
  now_ = target;
}

bool FakeClock::RunNextTick() {
  FakeTimer* t = NextDue();
  if (!t) return false;
  now_ = std::max(now_, t->due_);
  t->Fire();
  return true;
}

FakeTimer::FakeTimer(FakeClock& clock, std::string name, int interval)
    : clock_(clock), name_(std::move(name)), interval_(interval) {
  clock_.timers_.push_back(this);
}

FakeTimer::~FakeTimer() { std::erase(clock_.timers_, this); }

void FakeTimer::SetEnabled(bool enabled) {
  // Only the change from disabled to enabled starts a new countdown, so enabling an enabled timer
  // keeps its due time.
  if (enabled && !enabled_) due_ = clock_.Now() + interval_;
  enabled_ = enabled;
}

void FakeTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  if (enabled_) due_ = clock_.Now() + interval_;
}

void FakeTimer::Fire() {
  ++ticks_;
  // A repeating timer: the next tick is one interval on unless the handler
  // disables or restarts it.
  due_ = clock_.Now() + interval_;
  if (on_tick_) on_tick_();
}

std::unique_ptr<CrawlTimer> FakeTimerFactory::MakeTimer(const std::string& name, int interval_ms,
                                                        std::function<void()> on_tick) {
  auto timer = std::make_unique<FakeTimer>(clock_, name, interval_ms);
  timer->OnTick(std::move(on_tick));
  made_.push_back(timer.get());
  return timer;
}

FakeTimer* FakeTimerFactory::Find(const std::string& name) const {
  // Searching from the back returns the newest timer made under the name.
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    if ((*it)->name() == name) return *it;
  }
  return nullptr;
}

}  // namespace quorvana::testing
