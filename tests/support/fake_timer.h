// Fake time for the crawl: a clock that the test advances, and timers that
// tick on it with the same rules as the real adapter (enabling an enabled
// timer keeps its countdown; a new interval on an enabled timer restarts it),
// made one by one or by a CrawlSession through FakeTimerFactory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/crawl_timer.h"
#include "session/crawl_session.h"

namespace quorvana::testing {

class FakeTimer;

class FakeClock {
 public:
  std::int64_t Now() const { return now_; }
  // Runs every tick due up to Now() + ms, in time order, then sets the time.
  void Advance(std::int64_t ms);
  // Advances to the next tick of any enabled timer and runs it. Returns false
  // when no timer is enabled.
  bool RunNextTick();

 private:
  friend class FakeTimer;
  FakeTimer* NextDue() const;
  std::int64_t now_ = 0;
  std::vector<FakeTimer*> timers_;
};

class FakeTimer final : public CrawlTimer {
 public:
  FakeTimer(FakeClock& clock, std::string name, int interval);
  ~FakeTimer() override;

  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return enabled_; }
  void SetInterval(int milliseconds) override;
  int Interval() const override { return interval_; }

  void OnTick(std::function<void()> handler) { on_tick_ = std::move(handler); }
  std::int64_t Due() const { return due_; }
  const std::string& name() const { return name_; }
  int ticks() const { return ticks_; }

 private:
  friend class FakeClock;
  void Fire();

  FakeClock& clock_;
  std::string name_;
  int interval_;
  bool enabled_ = false;
  std::int64_t due_ = 0;
  int ticks_ = 0;
  std::function<void()> on_tick_;
};

// Makes FakeTimers on one clock, for a CrawlSession (or a window) under test.
// The session owns the timers; Find reaches them by name while it lives.
class FakeTimerFactory final : public CrawlTimerFactory {
 public:
  explicit FakeTimerFactory(FakeClock& clock) : clock_(clock) {}

  std::unique_ptr<CrawlTimer> MakeTimer(const std::string& name, int interval_ms,
                                        std::function<void()> on_tick) override;
  // The last timer made under `name`; null when none was.
  FakeTimer* Find(const std::string& name) const;

 private:
  FakeClock& clock_;
  std::vector<FakeTimer*> made_;
};

}  // namespace quorvana::testing
