/*
 * Builds crawl readers for tests that use no portal rules: the first queues the links of the
 * host's current page, and the second turns a contact page's address into a record.
 */
#include "support/address_readers.h"

#include <optional>
#include <string>

namespace quorvana::testing {

CrawlReaders AddressReaders() {
  return {[](const Portal&, const PortalHosts&, PageHost& host, LinkQueue& queue) {
            // Clearing first means the queue holds only this page's links.
            queue.Clear();
            for (int i = 0; i < host.LinkCount(); ++i) queue.AddUnique(host.LinkAt(i));
          },
          [](const Portal&, PageHost&, const std::string& url,
             text::PageLines&) -> std::optional<CompanyRecord> {
            // The one address that gives no record, so a contact page without a row can be tested.
            if (url == "http://c.test/none") return std::nullopt;
            CompanyRecord record;
            record.company_name = url;
            return record;
          }};
}

}  // namespace quorvana::testing
