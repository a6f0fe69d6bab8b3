// Fuzz target: the result-page link harvest of every portal, with the
// default hosts.
//
// Input: a byte choosing the portal, then the page's links, one per line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "extract/link_harvester.h"
#include "fuzz_support.h"
#include "portals/link_queue.h"
#include "portals/portal_hosts.h"
#include "portals/portal_registry.h"
#include "text/gbk_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvana;
  static const PortalHosts hosts;
  fuzz::FuzzInput input(data, size);
  const auto& portals = Portals();
  const Portal& portal = *portals[input.TakeByte() % portals.size()];

  std::vector<std::string> links;
  std::string_view rest = input.Rest();
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    links.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  LinkQueue queue;
  HarvestLinks(portal, hosts, links, queue);
  return 0;
}
