// Fuzz target: the "portals.conf" reader, and the link rules of every portal
// over whatever hosts it accepted (the rules of "阿里巴巴" copy by the
// configured lengths).
//
// Input: the whole "portals.conf". Properties: an accepted value is a host
// name with the ending its key demands; what was accepted, written back as a
// file, reads back the same; and the harvest over those hosts queues no
// address twice.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "extract/link_harvester.h"
#include "fuzz_support.h"
#include "io/error.h"
#include "portals/link_queue.h"
#include "portals/portal_hosts.h"
#include "portals/portal_registry.h"

namespace {

using namespace quorvana;

bool IsHostName(const std::string& value) {
  if (value.empty()) return false;
  for (char c : value) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == ':';
    if (!ok) return false;
  }
  return true;
}

// Every value and marker list of `hosts` as "portals.conf" lines.
std::string WriteBack(const PortalHosts& hosts) {
  std::string file = "# written back\n";
  for (const Portal* portal : Portals()) {
    for (const HostSetting& setting : portal->host_settings) {
      if (!setting.alias_of.empty()) continue;
      file += std::string(setting.key) + " = " + hosts.Get(setting.key) + "\n";
    }
    if (portal->block_markers_key.empty()) continue;
    file += std::string(portal->block_markers_key) + "=";
    for (const std::string& marker : hosts.BlockMarkers(*portal)) file += marker + "|";
    file += "\n";
  }
  return file;
}

bool SameSettings(const PortalHosts& a, const PortalHosts& b) {
  for (const Portal* portal : Portals()) {
    for (const HostSetting& setting : portal->host_settings) {
      if (a.Get(setting.key) != b.Get(setting.key)) return false;
    }
    if (a.BlockMarkers(*portal) != b.BlockMarkers(*portal)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteScratchFile("portals.conf", {reinterpret_cast<const char*>(data), size});
  PortalHosts hosts;
  try {
    hosts = LoadPortalHosts(fuzz::ScratchFolder());
  } catch (const Error&) {
    return 0;
  }
  for (const Portal* portal : Portals()) {
    for (const HostSetting& setting : portal->host_settings) {
      const std::string& value = hosts.Get(setting.key);
      fuzz::Check(IsHostName(value), "an accepted host is no host name");
      fuzz::Check(value.ends_with(setting.required_ending), "an accepted host lacks its ending");
    }
  }
  fuzz::WriteScratchFile("portals.conf", WriteBack(hosts));
  try {
    fuzz::Check(SameSettings(LoadPortalHosts(fuzz::ScratchFolder()), hosts),
                "the settings written back read back otherwise");
  } catch (const Error&) {
    fuzz::Fail("the settings written back are refused");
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
    std::set<std::string> seen;
    for (const std::string& address : queue.Entries()) {
      std::string folded = address;  // host-built links are ASCII
      for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
      fuzz::Check(seen.insert(folded).second, "an address queued twice");
    }
  }
  return 0;
}
