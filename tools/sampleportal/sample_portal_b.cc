// Sample pages of "慧聪中国": shops listed on the shop domain, business cards.
#include <array>

#include "portals/portal_registry.h"
#include "sampleportal/sample_portal_pages.h"
#include "text/gbk_literal.h"
#include "text/percent.h"

namespace quorvana::sampleportal {

namespace {

using namespace text::literals;

const Portal& ThisPortal() { return *FindPortal("慧聪中国"_gbk); }

// /company/<keyword>.html?L=7&e=<24p-23>&v=4, the keyword form-encoded GBK
std::optional<ResultRequest> ParseResult(std::string_view target) {
  // The page comes from the e query value, the 1-based position of the first company: page is (e +
  // 23) / 24. So e 1 gives page 1, e 25 gives page 2, e 48 gives page 2 and e 49 gives page 3. An
  // e below 1 gives page 0, which lists nothing.
  if (!target.starts_with("/company/")) return std::nullopt;
  std::size_t dot = target.find(".html?");
  if (dot == std::string_view::npos) return std::nullopt;
  auto first = QueryValue(target.substr(dot + 6), "e");
  auto position = first ? ParseNumber(*first) : std::nullopt;
  if (!position) return std::nullopt;
  int page = *position >= 1 ? (*position + 23) / 24 : 0;
  // 9 skips "/company/". The keyword runs up to ".html?" and is form-decoded, while dot + 6 above
  // skips ".html?" to reach the query.
  return ResultRequest{&ThisPortal(), text::PercentDecode(target.substr(9, dot - 9), true), page};
}

std::optional<ContactRequest> ParseContact(const PortalHosts& hosts, std::string_view host,
                                           std::string_view target) {
  // Only the exact business card target on a shop subdomain counts; the subdomain label is taken
  // as the member.
  if (auto member = SubdomainOf(host, hosts.Get("PortalBShopDomain"));
      member && target == "/pubinfo/businesscard.html") {
    return MakeContactRequest(ThisPortal(), ContactLayout::kBusinessCard, host, target, *member);
  }
  return std::nullopt;
}

// The harvester's "*.b2b." exclusions are literal, so those links only stay
// excluded while the shop domain itself starts with "b2b.".
bool HasB2bLabel(const PortalHosts& hosts) {
  return hosts.Get("PortalBShopDomain").starts_with("b2b.");
}

LinkList SkippedLinks(const PortalHosts& hosts, const std::string& m, int index) {
  const std::string& shop_domain = hosts.Get("PortalBShopDomain");
  // The product list and alliance links are present whatever the shop domain is.
  LinkList links = {{"http://" + m + "." + shop_domain + "/products/list.html", "产品列表"_gbk},
                    {"http://allies." + shop_domain + "/" + m + "/", "商盟"_gbk}};
  static constexpr std::array<const char*, 3> kServiceHosts = {"info.", "my.", "active."};
  if (HasB2bLabel(hosts)) {
    // The service host rotates with the listing index: 0 gives info., 1 gives my., 2 gives
    // active., and 3 gives info. again.
    links.push_back({"http://" + std::string(kServiceHosts[static_cast<std::size_t>(index) % 3]) +
                         shop_domain + "/" + m + "/",
                     "商情"_gbk});
  }
  return links;
}

}  // namespace

const SamplePortalPages& SamplePagesB() {
  // There is one link form, so the page variant is simply the ordinal mod 10.
  static const SamplePortalPages kPages{
      .portal = ThisPortal(),
      .link_forms = {LinkForm::kCardShop},
      .parse_result = ParseResult,
      .parse_contact = ParseContact,
      .skipped_links = SkippedLinks,
  };
  return kPages;
}

}  // namespace quorvana::sampleportal
