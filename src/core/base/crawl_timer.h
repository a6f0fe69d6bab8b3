// A timer as the crawl controller sees it.
//
// The controller owns no real timer: the Qt adapter wraps a QTimer, tests use
// a fake clock. Semantics: enabling a timer that is already enabled does not
// restart its countdown; enabling a disabled one starts the interval anew;
// setting the interval it already has changes nothing. Each tick calls the
// controller's handler, which disables the timer first when it means to stop.
#pragma once

namespace quorvana {

class CrawlTimer {
 public:
  virtual ~CrawlTimer() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetInterval(int milliseconds) = 0;
  virtual int Interval() const = 0;
};

}  // namespace quorvana
