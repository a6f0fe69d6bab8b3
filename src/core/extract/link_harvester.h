// HarvestLinks: a loaded result page's links turned into contact-page
// addresses.
//
// Reads every link of the document through the page host, rewrites the links
// that match the portal's patterns into contact-page addresses, and fills the
// queue (emptied first) with them in first-seen order. Page-host errors pass
// through to the caller; the queue then keeps what was added before.
// The crawl controller runs ContinueCrawl after it.
#pragma once

#include <string>

#include "crawl/page_host.h"
#include "crawl/portal_hosts.h"
#include "crawl/portal_profile.h"
#include "extract/link_queue.h"

namespace quorvana {

void HarvestLinks(PortalId portal, const PortalHosts& hosts, PageHost& page_host, LinkQueue& queue);

}  // namespace quorvana
