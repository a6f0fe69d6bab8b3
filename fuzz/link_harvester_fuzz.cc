// Fuzz target: the result-page link harvest of every portal, with the
// default hosts.
//
// Input: a byte choosing the portal, then the page's links, one per line.
// Properties: no address is queued twice (ASCII case aside), a link gives at
// most one address per rule and nothing much longer than itself, and a page
// harvested twice over gives the same queue as once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "extract/link_harvester.h"
#include "fuzz_support.h"
#include "portals/link_queue.h"
#include "portals/portal_hosts.h"
#include "portals/portal_registry.h"

namespace {

// ASCII capitals lowered where they are characters of their own: a byte
// 0x81..0xFE takes the next byte with it.
std::string Folded(const std::string& address) {
  std::string folded = address;
  for (std::size_t i = 0; i < folded.size(); ++i) {
    const auto byte = static_cast<unsigned char>(folded[i]);
    if (byte >= 0x81 && byte <= 0xFE) {
      ++i;
    } else if (byte >= 'A' && byte <= 'Z') {
      folded[i] = static_cast<char>(byte + ('a' - 'A'));
    }
  }
  return folded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvana;
  static const PortalHosts hosts;
  // The link rules queue at most this many addresses for one link.
  constexpr std::size_t kRulesPerLink = 4;
  fuzz::FuzzInput input(data, size);
  const auto& portals = Portals();
  const Portal& portal = *portals[input.TakeByte() % portals.size()];

  std::vector<std::string> links;
  std::size_t longest = 0;
  std::string_view rest = input.Rest();
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    links.emplace_back(rest.substr(0, end));
    longest = std::max(longest, links.back().size());
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  LinkQueue queue;
  HarvestLinks(portal, hosts, links, queue);

  fuzz::Check(portal.Searchable() || queue.Count() == 0, "a login-only portal queued a link");
  fuzz::Check(static_cast<std::size_t>(queue.Count()) <= kRulesPerLink * links.size(),
              "more addresses than the rules can make of the links");
  std::set<std::string> seen;
  for (const std::string& address : queue.Entries()) {
    fuzz::Check(seen.insert(Folded(address)).second, "an address queued twice");
    // A rule puts the link, a part of it and a host name together.
    fuzz::Check(address.size() <= 2 * longest + 512, "an address far longer than its link");
  }

  std::vector<std::string> twice = links;
  twice.insert(twice.end(), links.begin(), links.end());
  LinkQueue again;
  again.AddUnique("left from the page before");
  HarvestLinks(portal, hosts, twice, again);
  fuzz::Check(portal.Searchable() ? again.Entries() == queue.Entries() : again.Count() == 1,
              "a page harvested twice over gives another queue");
  return 0;
}
