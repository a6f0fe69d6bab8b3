// JitteredTimer: a poll timer whose pace waits are drawn anew each time, so
// that the pages of a crawl do not come at a clockwork rhythm.
//
// It wraps a timer made by the session's CrawlTimerFactory. While jitter is
// on, every interval the controller sets (always the pace) becomes the pace
// plus a random 0-50 % of it; never less than the pace, so the pace stays
// the least gap between two page loads. The interval the timer was made with
// (the first contact poll's 8000 ms) is left as it is. Interval() answers the
// wait actually armed, which is what the controller adds up as time waited.
// The random source is passed in so that tests can fix it.
#pragma once

#include <functional>
#include <memory>

#include "base/crawl_timer.h"

namespace quorvana {

class JitteredTimer final : public CrawlTimer {
 public:
  // A number in [0, 1]; values outside are clamped.
  using RandomSource = std::function<double()>;

  // A source drawing uniformly from [0, 1], seeded per process.
  static RandomSource DefaultRandomSource();
  // The wait for `pace_ms` with the draw `unit` (clamped to [0, 1]).
  static int JitteredWait(int pace_ms, double unit);

  JitteredTimer(std::unique_ptr<CrawlTimer> inner, RandomSource random);

  void SetJitter(bool on) { jitter_ = on; }
  bool jitter() const { return jitter_; }

  void SetEnabled(bool enabled) override { inner_->SetEnabled(enabled); }
  bool Enabled() const override { return inner_->Enabled(); }
  void SetInterval(int milliseconds) override;
  int Interval() const override { return inner_->Interval(); }

 private:
  std::unique_ptr<CrawlTimer> inner_;
  RandomSource random_;
  bool jitter_ = false;
};

}  // namespace quorvana
