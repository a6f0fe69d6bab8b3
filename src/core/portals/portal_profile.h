// Search and login addresses of a portal, and the two keyword encoders.
//
// A portal is chosen by the exact text of the portal box (FindPortal, from
// the portal list); any other text, a trailing blank included, chooses none.
// "中国制造" has a login page only and cannot be searched.
#pragma once

#include <string>
#include <string_view>

#include "portals/portal.h"
#include "portals/portal_hosts.h"
#include "portals/portal_registry.h"

namespace quorvana {

inline constexpr int kMaxPage = 999999;

// Every byte of the UTF-8 form as %XX, capital hex digits.
std::string Utf8PercentEncode(std::string_view gbk);
// Form encoding over GBK bytes: blank -> "+", ASCII letters and digits kept,
// every other byte %XX.
std::string UrlFormEncode(std::string_view gbk);

// The page text of page p in the address of a searchable portal.
std::string PageNumberText(const Portal& portal, int page);

struct SearchAddress {
  std::string base;    // SearchBase
  std::string suffix;  // SearchSuffix
};

// SearchBase and SearchSuffix for `keyword` (GBK, trimmed of bytes <= 32
// here). Empty for a login-only portal.
SearchAddress BuildSearchAddress(const Portal& portal, const PortalHosts& hosts,
                                 std::string_view keyword);
// CurrentUrl of result page `page`.
std::string ResultPageUrl(const Portal& portal, const SearchAddress& address, int page);

std::string LoginAddress(const Portal& portal, const PortalHosts& hosts);

}  // namespace quorvana
