// The portals the program knows, in the fixed order in which the portal box
// offers them and a portal text is looked up: the built-in ones ("阿里巴巴",
// "慧聪中国", "万国商业", "中国制造"), then those a user's recipe adds.
#pragma once

#include <optional>
#include <string>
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

// The user's recipes: the "*.json" files of `folder` (with trailing
// separator), in name order, over the built-in portals. A recipe adds a
// portal, or takes the place of the built-in one of its name. A recipe with
// an error is left out and the others load; the result holds one message per
// such file ("FILE:LINE:COLUMN: what is wrong"). Without the folder only the
// built-in portals stay. Call it before anything holds a portal or reads
// "portals.conf": it replaces the list.
std::vector<std::string> LoadUserRecipes(const std::string& folder);

// The folder of the user's recipes in a data folder (with trailing separator).
std::string UserRecipeFolder(const std::string& data_folder);

}  // namespace quorvana
