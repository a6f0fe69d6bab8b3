/*
 * Joins the registry's portal names, converted from GBK to UTF-8, into one comma-separated line.
 */
#include "cli/portal_names.h"

#include "portals/portal_registry.h"
#include "text/encoding.h"

namespace quorvana::cli {

std::string PortalNameList(bool searchable_only) {
  std::string list;
  for (const Portal* portal : Portals()) {
    if (searchable_only && !portal->Searchable()) continue;
    // The separator goes in only before the second and later names, so there is no trailing comma.
    if (!list.empty()) list += ", ";
    list += text::GbkToUtf8(portal->name);
  }
  return list;
}

}  // namespace quorvana::cli
