// Fuzz target: the "portals.conf" reader, and the link rules of every portal
// over whatever hosts it accepted (the rules of "阿里巴巴" copy by the
// configured lengths).
//
// Input: the whole "portals.conf".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "extract/link_harvester.h"
#include "fuzz_support.h"
#include "io/error.h"
#include "portals/link_queue.h"
#include "portals/portal_hosts.h"
#include "portals/portal_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvana;
  fuzz::WriteScratchFile("portals.conf", {reinterpret_cast<const char*>(data), size});
  PortalHosts hosts;
  try {
    hosts = LoadPortalHosts(fuzz::ScratchFolder());
  } catch (const Error&) {
    return 0;
  }
  // Links of the forms the rules look for, on the hosts as configured, so
  // that a host of any length meets them.
  std::vector<std::string> links = {"http://", "h", ""};
  for (const Portal* portal : Portals()) {
    for (const HostSetting& setting : portal->host_settings) {
      const std::string& host = hosts.Get(setting.key);
      for (const char* suffix : {"/athena/m.html", "/athena/", "/company/detail/m.html",
                                 "/company/detail/", "/communion.php", "/", ""}) {
        links.push_back("http://" + host + suffix);
        links.push_back("http://m." + host + suffix);
      }
    }
  }
  for (const Portal* portal : Portals()) {
    LinkQueue queue;
    HarvestLinks(*portal, hosts, links, queue);
  }
  return 0;
}
