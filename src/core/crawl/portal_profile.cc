/*
 * Maps the four portals to their names, search addresses and login pages, and encodes GBK keywords
 * into the forms each portal's addresses take. BuildSearchAddress splits a result address once per
 * keyword into a base and a suffix, and ResultPageUrl puts PageNumberText between them for each
 * page. Hosts come from PortalHosts, while the paths here stay fixed.
 */
#include "crawl/portal_profile.h"

#include <array>

#include "text/encoding.h"
#include "text/gbk_text.h"

namespace quorvana {

namespace {

// Listed in PortalId order, so kProfiles[i] has id i; only the last portal is not searchable.
const std::array<PortalProfile, 4> kProfiles = {{
    {PortalId::kA, true},
    {PortalId::kB, true},
    {PortalId::kC, true},
    {PortalId::kD, false},
}};

// Writes one byte as %XX with capital digits: 0xB0 gives 11 -> 'B' and 0 -> '0', so "%B0".
void AppendHex(std::string& out, unsigned char byte) {
  static const char kDigits[] = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(kDigits[byte >> 4]);
  out.push_back(kDigits[byte & 0xF]);
}

}  // namespace

const std::string& PortalName(PortalId id) {
  static const std::array<std::string, 4> kNames = {"阿里巴巴", "慧聪中国", "万国商业", "中国制造"};
  // Indexed by the enum's value, so the names must stay in PortalId order.
  return kNames[static_cast<std::size_t>(id)];
}

const std::string& PortalProfile::Name() const { return PortalName(id); }

// Returns a pointer into the static table, valid for the program's life, or nullptr when no name
// matches exactly.
const PortalProfile* FindPortal(std::string_view gbk_name) {
  for (const PortalProfile& p : kProfiles) {
    if (p.Name() == gbk_name) return &p;
  }
  return nullptr;
}

std::string Utf8PercentEncode(std::string_view gbk) {
  std::string utf8 = text::GbkToUtf8(gbk);
  std::string out;
  out.reserve(utf8.size() * 3);
  for (unsigned char c : utf8) AppendHex(out, c);
  return out;
}

std::string UrlFormEncode(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() * 3);
  for (unsigned char c : gbk) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (c == ' ') {
      out.push_back('+');
    } else if (alnum) {
      out.push_back(static_cast<char>(c));
    } else {
      AppendHex(out, c);
    }
  }
  return out;
}

std::string PageNumberText(PortalId id, int page) {
  // Portal B counts by its first result: page 3 gives 24 * 3 - 23 = 49, and page 1 gives 1.
  long long value = id == PortalId::kB ? 24LL * page - 23 : page;
  return text::Decimal(value);
}

SearchAddress BuildSearchAddress(const PortalProfile& portal, const PortalHosts& hosts,
                                 std::string_view keyword) {
  std::string_view trimmed = text::Trimmed(keyword);
  switch (portal.id) {
    case PortalId::kA:
      // Percent-encoding turns a blank into %20, which is then written as '+'.
      return {"http://" + hosts.PortalASearchHost + "/company/" +
                  text::ReplaceAll(Utf8PercentEncode(trimmed), "%20", "+") + "/",
              ".html"};
    case PortalId::kB:
      return {"http://" + hosts.PortalBSearchHost + "/company/" + UrlFormEncode(trimmed) +
                  ".html?L=7&e=",
              "&v=4"};
    case PortalId::kC:
      return {"http://" + hosts.PortalCSearchHost + "/search_company_" +
                  Utf8PercentEncode(trimmed) + "______-",
              ".html"};
    case PortalId::kD:
      // The unsearchable portal falls through to an empty base and suffix.
      break;
  }
  return {};
}

std::string ResultPageUrl(const PortalProfile& portal, const SearchAddress& address, int page) {
  return address.base + PageNumberText(portal.id, page) + address.suffix;
}

std::string LoginAddress(const PortalProfile& portal, const PortalHosts& hosts) {
  switch (portal.id) {
    case PortalId::kA:
      return "http://" + hosts.PortalALoginHost + "/cp/cp1.html";
    case PortalId::kB:
      return "http://" + hosts.PortalBLoginHost() + "/supermarket/icompany.html";
    case PortalId::kC:
      return "http://" + hosts.PortalCSearchHost + "/";
    case PortalId::kD:
      return "http://" + hosts.PortalDLoginHost + "/";
  }
  return {};
}

}  // namespace quorvana
