#include "crawl/page_wait.h"

#include <algorithm>
#include <climits>

namespace quorvana {

PageWait::Verdict PageWait::OnTick(const Tick& tick) {
  // Saturating: a page is never waited for anywhere near INT_MAX ms, but the
  // sum must not wrap into a wait that never ends.
  waited_ms_ = tick.interval_ms > INT_MAX - waited_ms_ ? INT_MAX : waited_ms_ + tick.interval_ms;
  const bool complete = tick.has_document && tick.complete;
  // Stop ends the search at this tick: a page still loading is not waited
  // for, while a complete one is still read.
  if (tick.stop_requested && !complete) {
    timed_out_ = true;
    return Verdict::kStopped;
  }
  if (!tick.has_document) {
    // Counted in time, not ticks: the first contact poll's longer interval
    // must not stretch the wait for a page that never answers.
    const long long limit_ms =
        std::max<long long>(kGiveUpMs, static_cast<long long>(kStalledTicks + 1) * tick.pace_ms);
    if (waited_ms_ < limit_ms) {
      ++empty_ticks_;
      return Verdict::kNoDocument;
    }
    timed_out_ = true;
    return Verdict::kGivenUp;
  }
  if (complete || poll_ticks_ >= kStalledTicks) {
    timed_out_ = !complete;
    poll_ticks_ = 0;
    // An error page carries a body, but no company and no result list.
    return tick.http_status >= 400 ? Verdict::kHttpError : Verdict::kRead;
  }
  ++poll_ticks_;
  return Verdict::kLoading;
}

}  // namespace quorvana
