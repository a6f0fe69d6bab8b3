// CrawlTimer over a QTimer.
//
// Keeps the crawl's timer rules: enabling a running timer does not restart
// its countdown; a new interval restarts a running one; each tick calls the
// handler, which disables the timer itself when it means to stop. The QTimer
// carries its name (resultPoll, contactPoll, autosaveTimer) as objectName.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "base/crawl_timer.h"

namespace quorvana::browser {

class QtCrawlTimer final : public QObject, public CrawlTimer {
  Q_OBJECT

 public:
  QtCrawlTimer(const QString& name, int interval_ms, QObject* parent = nullptr);

  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return timer_.isActive(); }
  void SetInterval(int milliseconds) override;
  int Interval() const override { return timer_.interval(); }

  // Runs on every tick; the owner wraps it in its error guard.
  void OnTick(std::function<void()> handler) { on_tick_ = std::move(handler); }
  QTimer* timer() { return &timer_; }

 private:
  QTimer timer_;
  std::function<void()> on_tick_;
};

}  // namespace quorvana::browser
