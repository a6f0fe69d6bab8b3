// The recipes of the built-in portals (portals/recipes/*.json), compiled
// into the program in the portal box's order.
#pragma once

#include <span>
#include <string_view>

namespace quorvana {

struct EmbeddedRecipe {
  std::string_view file;  // the file name, for errors
  std::string_view text;  // UTF-8 JSON
};

std::span<const EmbeddedRecipe> BuiltinRecipes();

}  // namespace quorvana
