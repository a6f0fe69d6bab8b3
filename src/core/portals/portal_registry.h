// The portals the program knows, in the fixed order in which the portal box
// offers them and a portal text is looked up: "阿里巴巴", "慧聪中国",
// "万国商业", "中国制造".
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "portals/portal.h"

namespace quorvana {

// Every portal, in order; the descriptions live for the whole run.
const std::vector<const Portal*>& Portals();

// The portal whose GBK display name is `gbk_name` byte for byte (a trailing
// blank included); null for any other text.
const Portal* FindPortal(std::string_view gbk_name);

// The position of `portal` in Portals().
int PortalIndex(const Portal& portal);

// The portal that reads `key` from "portals.conf" and that key's setting;
// null for a key no portal has.
struct FoundHostSetting {
  const Portal* portal;
  const HostSetting* setting;
};
std::optional<FoundHostSetting> FindHostSetting(std::string_view key);

}  // namespace quorvana
