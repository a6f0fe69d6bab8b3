#include "browser/qt_crawl_timer.h"

namespace quorvana::browser {

QtCrawlTimer::QtCrawlTimer(const QString& name, int interval_ms, QObject* parent)
    : QObject(parent) {
  setObjectName(name);
  timer_.setObjectName(name);
  // Pace accuracy matters more than wake-up batching: a coarse timer would
  // stretch every page by up to 5 %.
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(interval_ms);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (on_tick_) on_tick_();
  });
}

void QtCrawlTimer::SetEnabled(bool enabled) {
  if (enabled == timer_.isActive()) return;
  if (enabled) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

void QtCrawlTimer::SetInterval(int milliseconds) {
  if (milliseconds == timer_.interval()) return;
  timer_.setInterval(milliseconds);  // restarts a running timer
}

}  // namespace quorvana::browser
