// PageWait: how long a poll waits for the page it loaded, tick by tick.
//
// A page is read once its document is complete, or after kStalledTicks ticks
// with a document that never completes (a page script may hold the load
// open). A page that shows no document at all is given up once it has waited
// kStalledTicks + 1 ticks at the pace and at least kGiveUpMs: a server or a
// page script that never lets a document appear must not hold the crawl for
// ever. A Stop ends the wait at the next tick unless the page is complete by
// then. One PageWait serves one page at a time; Start begins the next one.
// Pure bookkeeping: the caller owns the timer and the page host.
#pragma once

namespace quorvana {

class PageWait {
 public:
  // Ticks with a document that is not complete before a page is read anyway.
  static constexpr int kStalledTicks = 20;
  // The least time a page without any document is waited for.
  static constexpr int kGiveUpMs = 30000;

  enum class Verdict {
    kNoDocument,  // nothing yet: the poll keeps ticking as it is
    kLoading,     // a document that is not complete yet: the next tick at the pace
    kRead,        // read the page now
    kHttpError,   // done, with an HTTP error status: nothing to read
    kGivenUp,     // no document within the limit: stop the load, pass it over
    kStopped,     // Stop during the wait: stop the load, pass it over
  };

  // What one tick finds.
  struct Tick {
    int interval_ms = 0;  // the poll's interval that ran out: the time waited by this tick
    int pace_ms = 0;
    bool has_document = false;
    bool complete = false;  // the document's complete mark (only with a document)
    int http_status = 0;    // 0 when unknown
    bool stop_requested = false;
  };

  // A new page: nothing waited yet.
  void Start() { *this = PageWait{}; }
  Verdict OnTick(const Tick& tick);

  // Whether the page was done waiting without having completed: read after
  // the stalled ticks, given up or stopped.
  bool timed_out() const { return timed_out_; }
  // Ticks waited with a document that is not complete; 0 again once read.
  int poll_ticks() const { return poll_ticks_; }
  // Ticks waited without any document.
  int empty_ticks() const { return empty_ticks_; }
  // Time waited for this page, summed from the ticks' intervals.
  int waited_ms() const { return waited_ms_; }

  // Whether a verdict ends the wait.
  static bool Done(Verdict verdict) {
    return verdict != Verdict::kNoDocument && verdict != Verdict::kLoading;
  }

 private:
  int poll_ticks_ = 0;
  int empty_ticks_ = 0;
  int waited_ms_ = 0;
  bool timed_out_ = false;
};

}  // namespace quorvana
