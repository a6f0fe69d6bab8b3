// Recipes: a portal described as data, one JSON file each (comments
// allowed), turned into a Portal whose rules the recipe engine runs.
//
// A recipe is checked whole when it loads: a syntax error, an unknown key, a
// value of the wrong type, a bad regular expression or CSS selector is an
// Error "FILE:LINE:COLUMN: what is wrong". docs/recipes.md describes the
// format; portals/recipes/*.json are the built-in portals.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "portals/portal.h"

namespace quorvana {

inline constexpr int kRecipeVersion = 1;

// The display name (GBK) of another portal that already reads "portals.conf"
// key `key`, or "" when it is free for the portal named `gbk_name`.
using KeyOwner = std::function<std::string(const std::string& gbk_name, const std::string& key)>;

// `file` names the recipe in errors; `source` is what Portal::source says.
// `key_owner`, when given, refuses keys that another portal reads.
Portal LoadRecipe(std::string_view json_text, const std::string& file, const std::string& source,
                  const KeyOwner& key_owner = {});

}  // namespace quorvana
