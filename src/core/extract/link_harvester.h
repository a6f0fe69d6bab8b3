// HarvestLinks: a result page's links turned into contact-page addresses.
//
// The links are rewritten by the portal's link rules; the ones that match
// fill the queue (emptied first) in first-seen order. LinkHarvest takes the
// links one at a time, so that a caller reading them from a document that
// breaks off part way keeps what was queued before the break. A login-only
// portal has no rules: the queue is left as it is.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "portals/link_queue.h"
#include "portals/portal.h"
#include "portals/portal_hosts.h"

namespace quorvana {

class LinkHarvest {
 public:
  // Empties `queue`, which must outlive the harvest.
  LinkHarvest(const Portal& portal, const PortalHosts& hosts, LinkQueue& queue);
  // One link of the page, in page order.
  void Add(std::string_view link);

 private:
  LinkRules rules_;
  LinkQueue& queue_;
  // The rules rewrite the link in place; one buffer serves every link, so a
  // page of many links costs no allocation per link.
  std::string work_line_;
};

void HarvestLinks(const Portal& portal, const PortalHosts& hosts,
                  std::span<const std::string> links, LinkQueue& queue);

}  // namespace quorvana
