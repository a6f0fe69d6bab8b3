// The portal names for the terminal, as the usage messages list them.
#pragma once

#include <string>

namespace quorvana::cli {

// "阿里巴巴, 慧聪中国, 万国商业" (UTF-8), in portal order: the searchable
// portals, or all of them.
std::string PortalNameList(bool searchable_only);

}  // namespace quorvana::cli
