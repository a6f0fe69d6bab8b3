// The texts by which a portal's verification page is known.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quorvana {

// GBK texts of the verification pages all portals show (a picture code, a
// slider, too many visits), followed by `own`: what one portal adds (UTF-8
// in the source, as every literal; converted here).
std::vector<std::string> BlockMarkers(std::initializer_list<std::string_view> own);

}  // namespace quorvana
