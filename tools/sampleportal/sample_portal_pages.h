// The sample pages of one searchable portal: which address forms its result
// pages and contact pages answer to, and how its result pages list companies.
//
// One description per portal (sample_portal_a.cc ...), listed in portal
// order in sample_portal_pages.cc; the page builders and the address parsers
// go through that list instead of asking which portal they serve.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "portals/portal.h"
#include "portals/portal_hosts.h"
#include "sampleportal/portal_addresses.h"

namespace quorvana::sampleportal {

using LinkList = std::vector<std::pair<std::string, std::string>>;  // address, caption

struct SamplePortalPages {
  const Portal& portal;
  // The forms a result page lists its companies by, taken in turn; the page
  // variant advances once per round of forms.
  std::vector<LinkForm> link_forms;
  // A target on the portal's search host -> keyword and page.
  std::optional<ResultRequest> (*parse_result)(std::string_view target);
  // A request for one of the portal's contact pages, if it is one.
  std::optional<ContactRequest> (*parse_contact)(const PortalHosts& hosts, std::string_view host,
                                                 std::string_view target);
  // The links around company `member` (listing `index` of its page) that no
  // link rule may queue.
  LinkList (*skipped_links)(const PortalHosts& hosts, const std::string& member, int index);
};

// The searchable portals' sample pages, in portal order.
const std::vector<const SamplePortalPages*>& SamplePortals();
// Those of `portal`; null for a login-only one.
const SamplePortalPages* SamplePagesOf(const Portal& portal);

}  // namespace quorvana::sampleportal
