// The hand-over from the browser to the page readers: what the crawl reads
// of the loaded page (its links, its body text) and passes on to the
// portal's rules.
//
// Page-host errors (no document, no body, a link list that breaks off) pass
// through to the caller, the crawl's poll. A harvest that fails part way
// keeps the addresses queued before the failure; a contact page without a
// body leaves `page_text` empty rather than holding the last page's text.
#pragma once

#include <optional>
#include <string>

#include "crawl/page_host.h"
#include "portals/link_queue.h"
#include "portals/portal.h"
#include "portals/portal_hosts.h"
#include "results/company_record.h"
#include "text/gbk_text.h"

namespace quorvana {

// HarvestLinks over the page host's links, read one by one.
void HarvestLoadedPage(const Portal& portal, const PortalHosts& hosts, PageHost& page_host,
                       LinkQueue& queue);

// Fills `page_text` from the page host's BodyText, then reads it.
std::optional<CompanyRecord> ReadLoadedContactPage(const Portal& portal, PageHost& page_host,
                                                   const std::string& current_url,
                                                   text::PageLines& page_text);

}  // namespace quorvana
