#include "portals/portal_registry.h"

namespace quorvana {

// One per file of this folder.
const Portal& PortalA();
const Portal& PortalB();
const Portal& PortalC();
const Portal& PortalD();

const std::vector<const Portal*>& Portals() {
  static const std::vector<const Portal*> kPortals = {&PortalA(), &PortalB(), &PortalC(),
                                                      &PortalD()};
  return kPortals;
}

const Portal* FindPortal(std::string_view gbk_name) {
  for (const Portal* portal : Portals()) {
    if (portal->name == gbk_name) return portal;
  }
  return nullptr;
}

int PortalIndex(const Portal& portal) {
  const std::vector<const Portal*>& portals = Portals();
  for (std::size_t i = 0; i < portals.size(); ++i) {
    if (portals[i] == &portal) return static_cast<int>(i);
  }
  return -1;
}

std::optional<FoundHostSetting> FindHostSetting(std::string_view key) {
  for (const Portal* portal : Portals()) {
    for (const HostSetting& setting : portal->host_settings) {
      if (setting.key == key) return FoundHostSetting{portal, &setting};
    }
  }
  return std::nullopt;
}

}  // namespace quorvana
