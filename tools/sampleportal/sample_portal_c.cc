// Sample pages of "万国商业": shops' "communion.php" contact pages.
#include "portals/portal_registry.h"
#include "sampleportal/sample_portal_pages.h"
#include "text/gbk_literal.h"

namespace quorvana::sampleportal {

namespace {

using namespace text::literals;

// The registry lookup is unchecked, so the portal must be registered under this name.
const Portal& ThisPortal() { return *FindPortal("万国商业"_gbk); }

// /search_company_<keyword>______-<page>.html
std::optional<ResultRequest> ParseResult(std::string_view target) {
  return ParsePercentForm(ThisPortal(), target, "/search_company_", "______-", false);
}

std::optional<ContactRequest> ParseContact(const PortalHosts& hosts, std::string_view host,
                                           std::string_view target) {
  // A shop subdomain's communion.php counts with or without a query string; the subdomain label is
  // taken as the member.
  if (auto member = SubdomainOf(host, hosts.Get("PortalCShopDomain"));
      member && (target == "/communion.php" || target.starts_with("/communion.php?"))) {
    return MakeContactRequest(ThisPortal(), ContactLayout::kCommunion, host, target, *member);
  }
  return std::nullopt;
}

// Both links sit on the member's own shop subdomain. The first is communion.php with a go query,
// which ParseContact would accept as well.
LinkList SkippedLinks(const PortalHosts& hosts, const std::string& m, int) {
  const std::string& shop_domain = hosts.Get("PortalCShopDomain");
  return {{"http://" + m + "." + shop_domain + "/communion.php?go=intro.html", "公司简介"_gbk},
          {"http://" + m + "." + shop_domain + "/products.html", "产品展示"_gbk}};
}

}  // namespace

const SamplePortalPages& SamplePagesC() {
  // There is a single link form, so page variants follow the ordinal alone.
  static const SamplePortalPages kPages{
      .portal = ThisPortal(),
      .link_forms = {LinkForm::kCommunion},
      .parse_result = ParseResult,
      .parse_contact = ParseContact,
      .skipped_links = SkippedLinks,
  };
  return kPages;
}

}  // namespace quorvana::sampleportal
