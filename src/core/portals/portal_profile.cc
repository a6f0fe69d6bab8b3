/*
 * Turns a portal's search rule into result-page addresses and its login rule into a login address,
 * taking host names from PortalHosts. BuildSearchAddress makes the text before and after the page
 * number; ResultPageUrl places PageNumberText between them.
 */
#include "portals/portal_profile.h"

#include "text/encoding.h"
#include "text/gbk_text.h"
#include "text/percent.h"

namespace quorvana {

std::string Utf8PercentEncode(std::string_view gbk) {
  return text::PercentEncodeAll(text::GbkToUtf8(gbk));
}

std::string UrlFormEncode(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() * 3);
  // Bytes are read as unsigned so GBK bytes above 0x7F fall into the escape branch; "a b" becomes
  // "a+b".
  for (unsigned char c : gbk) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (c == ' ') {
      out.push_back('+');
    } else if (alnum) {
      out.push_back(static_cast<char>(c));
    } else {
      text::AppendPercentEscape(out, c);
    }
  }
  return out;
}

std::string PageNumberText(const Portal& portal, int page) {
  // For portal B, page 2 gives 24 * 2 - 23 = 25; without a search rule the page number itself is
  // used.
  return text::Decimal(portal.search ? portal.search->page_number(page) : page);
}

SearchAddress BuildSearchAddress(const Portal& portal, const PortalHosts& hosts,
                                 std::string_view keyword) {
  // Empty base and suffix.
  if (!portal.search) return {};
  const SearchRule& rule = *portal.search;
  std::string base = "http://" + hosts.Get(rule.host_key);
  base += rule.path_before_keyword;
  base += rule.encode_keyword(text::Trimmed(keyword));
  base += rule.path_after_keyword;
  return {std::move(base), std::string(rule.suffix)};
}

std::string ResultPageUrl(const Portal& portal, const SearchAddress& address, int page) {
  return address.base + PageNumberText(portal, page) + address.suffix;
}

std::string LoginAddress(const Portal& portal, const PortalHosts& hosts) {
  return "http://" + hosts.Get(portal.login.host_key) + std::string(portal.login.path);
}

}  // namespace quorvana
