/*
 * Hands the loaded page to the portal's readers: every link, in the page's order, into a
 * LinkHarvest over the queue, and the body text into page_text for ReadContactPage.
 */
#include "crawl/page_reading.h"

#include "extract/contact_reader.h"
#include "extract/link_harvester.h"

namespace quorvana {

void HarvestLoadedPage(const Portal& portal, const PortalHosts& hosts, PageHost& page_host,
                       LinkQueue& queue) {
  LinkHarvest harvest(portal, hosts, queue);
  const int count = page_host.LinkCount();
  for (int i = 0; i < count; ++i) harvest.Add(page_host.LinkAt(i));
}

std::optional<CompanyRecord> ReadLoadedContactPage(const Portal& portal, PageHost& page_host,
                                                   const std::string& current_url,
                                                   text::PageLines& page_text) {
  // Cleared first: a page without a body leaves no stale text behind.
  page_text.Clear();
  // If BodyText throws, page_text stays cleared and the error reaches the poll.
  page_text.Assign(page_host.BodyText());
  return ReadContactPage(portal, page_text, current_url);
}

}  // namespace quorvana
