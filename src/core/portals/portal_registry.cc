/*
 * Keeps the list of portal descriptions: the built-in recipes, loaded on first use, with user
 * recipe files layered over them by LoadUserRecipes. Every description ever loaded is owned by
 * `loaded` and never freed, so a pointer from Portals or FindPortal stays valid after a reload.
 * Lookups walk the current list in order and take the first match.
 */
#include "portals/portal_registry.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "io/error.h"
#include "io/text_file.h"
#include "portals/builtin_recipes.h"
#include "portals/json_positions.h"
#include "portals/recipe_loader.h"

namespace quorvana {

namespace {

struct Registry {
  // Every description ever loaded: a pointer handed out stays valid.
  std::vector<std::unique_ptr<const Portal>> loaded;
  // Each LoadUserRecipes call starts again from this list, so user recipes accepted by an earlier
  // call drop out of the list.
  std::vector<const Portal*> builtin;
  std::vector<const Portal*> list;
};

Registry MakeRegistry() {
  Registry r;
  for (const EmbeddedRecipe& recipe : BuiltinRecipes()) {
    // A built-in recipe with an error is a build fault: the tests load them.
    r.loaded.push_back(std::make_unique<const Portal>(
        LoadRecipe(recipe.text, "portals/recipes/" + std::string(recipe.file), "built-in")));
    r.builtin.push_back(r.loaded.back().get());
  }
  r.list = r.builtin;
  return r;
}

Registry& TheRegistry() {
  // Function-local static: built on the first call from any of the functions below.
  static Registry registry = MakeRegistry();
  return registry;
}

// The other portal of the list that reads `key`, for a portal named
// `gbk_name` (which takes the place of any portal of that name).
std::string KeyOwnerIn(const std::vector<const Portal*>& list, const std::string& gbk_name,
                       const std::string& key) {
  for (const Portal* portal : list) {
    // Portals of the same name are skipped because the new one takes their place; an empty result
    // means no other portal reads `key`.
    if (portal->name == gbk_name) continue;
    if (portal->block_markers_key == key) return portal->name;
    for (const HostSetting& setting : portal->host_settings) {
      if (setting.key == key) return portal->name;
    }
  }
  return {};
}

}  // namespace

const std::vector<const Portal*>& Portals() { return TheRegistry().list; }

const Portal* FindPortal(std::string_view gbk_name) {
  for (const Portal* portal : Portals()) {
    if (portal->name == gbk_name) return portal;
  }
  return nullptr;
}

// -1 when the portal is not in the current list.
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

std::string UserRecipeFolder(const std::string& data_folder) { return data_folder + "portals/"; }

std::vector<std::string> LoadUserRecipes(const std::string& folder) {
  Registry& r = TheRegistry();
  std::vector<const Portal*> list = r.builtin;
  std::vector<std::string> errors;
  std::vector<std::string> files;
  std::error_code error;
  // With the error_code overload, a missing or unreadable folder yields no files instead of
  // throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".json" && entry.is_regular_file(error)) {
      files.push_back(entry.path().string());
    }
  }
  // Sorting fixes the load order, so of two files giving the same portal name the first path is
  // accepted and the second is reported.
  std::sort(files.begin(), files.end());
  // The lambda captures `list` by reference, so each file is checked against the built-ins and the
  // user recipes accepted before it.
  const KeyOwner key_owner = [&list](const std::string& gbk_name, const std::string& key) {
    return KeyOwnerIn(list, gbk_name, key);
  };
  for (const std::string& file : files) {
    try {
      const std::string text = io::ReadWholeFile(file);
      auto portal = std::make_unique<const Portal>(LoadRecipe(text, file, file, key_owner));
      auto same = std::find_if(list.begin(), list.end(),
                               [&](const Portal* p) { return p->name == portal->name; });
      // A user recipe may replace a built-in of the same name but not another user recipe; the
      // error points at the recipe's "/name" value.
      if (same != list.end() && (*same)->source != "built-in") {
        const recipes::TextPosition at =
            recipes::PositionOf(text, recipes::JsonPositions(text).Offset("/name"));
        errors.push_back(file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                         ": the portal is already given by " + (*same)->source);
        continue;
      }
      // Replacing in place keeps the built-in's position in the list.
      if (same != list.end()) {
        *same = portal.get();
      } else {
        list.push_back(portal.get());
      }
      r.loaded.push_back(std::move(portal));
    } catch (const Error& e) {
      errors.push_back(e.what());
    }
  }
  // The list is swapped in only after every file has been tried.
  r.list = std::move(list);
  return errors;
}

}  // namespace quorvana
