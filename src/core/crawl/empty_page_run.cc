/*
 * Counts result pages in a row that queue nothing.
 */
#include "crawl/empty_page_run.h"

namespace quorvana {

bool EmptyPageRun::Count(int page, int queued) {
  if (queued > 0) {
    Reset();
    return false;
  }
  // Only the run's first page is kept: pages 7, 8, 9 leave 7.
  if (length_++ == 0) first_empty_ = page;
  return end_after_ != 0 && length_ >= end_after_;
}

}  // namespace quorvana
