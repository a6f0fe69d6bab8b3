// Readers without portal rules, for crawls over the fake page host, and a
// busy cursor that shows nothing.
#pragma once

#include "base/busy_cursor.h"
#include "session/crawl_session.h"

namespace quorvana::testing {

// Every link of a result page is queued; a contact page gives a row named by
// its address, except "http://c.test/none", which gives none.
CrawlReaders AddressReaders();

class NoCursor final : public BusyCursor {
 public:
  void SetBusy(bool) override {}
};

}  // namespace quorvana::testing
