/*
 * Builds the portal's link rules once per harvest and passes each link through them into the
 * queue, reusing one buffer for every link.
 */
#include "extract/link_harvester.h"

namespace quorvana {

LinkHarvest::LinkHarvest(const Portal& portal, const PortalHosts& hosts, LinkQueue& queue)
    : queue_(queue) {
  if (!portal.make_link_rules) return;
  rules_ = portal.make_link_rules(hosts);
  // The queue is emptied only after the rules exist, so a portal without rules leaves it
  // unchanged, and Add then does nothing.
  queue_.Clear();
}

void LinkHarvest::Add(std::string_view link) {
  if (!rules_) return;
  work_line_.assign(link);
  rules_(work_line_, queue_);
}

void HarvestLinks(const Portal& portal, const PortalHosts& hosts,
                  std::span<const std::string> links, LinkQueue& queue) {
  LinkHarvest harvest(portal, hosts, queue);
  for (const std::string& link : links) harvest.Add(link);
}

}  // namespace quorvana
