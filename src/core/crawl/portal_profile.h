// The portals: names, search addresses, keyword encoders, login pages.
//
// A portal is chosen by the exact text of the portal box; FindPortal returns
// nothing for any other text (a trailing blank included). "中国制造" has a
// login page only and cannot be searched.
#pragma once

#include <string>
#include <string_view>

#include "crawl/portal_hosts.h"

namespace quorvana {

enum class PortalId { kA, kB, kC, kD };

struct PortalProfile {
  PortalId id;
  bool searchable;
  // The display name as GBK bytes.
  const std::string& Name() const;
};

inline constexpr int kMaxPage = 999999;

// Looks a portal up by its GBK display name, byte for byte, in the order
// "阿里巴巴", "慧聪中国", "万国商业", "中国制造".
const PortalProfile* FindPortal(std::string_view gbk_name);
// The three searchable portals' names, in box order.
const std::string& PortalName(PortalId id);

// Every byte of the UTF-8 form as %XX, capital hex digits.
std::string Utf8PercentEncode(std::string_view gbk);
// Form encoding over GBK bytes: blank -> "+", ASCII letters and digits kept,
// every other byte %XX.
std::string UrlFormEncode(std::string_view gbk);

// The page text of page p in the address: p, or 24 * p - 23 for "慧聪中国".
std::string PageNumberText(PortalId id, int page);

struct SearchAddress {
  std::string base;    // SearchBase
  std::string suffix;  // SearchSuffix
};

// SearchBase and SearchSuffix for `keyword` (GBK, trimmed of bytes <= 32
// here). Only for searchable portals.
SearchAddress BuildSearchAddress(const PortalProfile& portal, const PortalHosts& hosts,
                                 std::string_view keyword);
// CurrentUrl of result page `page`.
std::string ResultPageUrl(const PortalProfile& portal, const SearchAddress& address, int page);

std::string LoginAddress(const PortalProfile& portal, const PortalHosts& hosts);

}  // namespace quorvana
