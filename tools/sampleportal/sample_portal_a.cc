// Sample pages of "阿里巴巴": four link forms, three contact layouts.
#include "portals/portal_registry.h"
#include "sampleportal/sample_portal_pages.h"
#include "text/gbk_literal.h"

namespace quorvana::sampleportal {

namespace {

using namespace text::literals;

// The registry lookup is dereferenced unchecked, so the portal must be registered under this name.
const Portal& ThisPortal() { return *FindPortal("阿里巴巴"_gbk); }

// /company/<keyword>/<page>.html, the keyword's blanks as "+"
std::optional<ResultRequest> ParseResult(std::string_view target) {
  return ParsePercentForm(ThisPortal(), target, "/company/", "/", true);
}

std::optional<ContactRequest> ParseContact(const PortalHosts& hosts, std::string_view host,
                                           std::string_view target) {
  auto make = [&](ContactLayout layout, std::string_view member) {
    return MakeContactRequest(ThisPortal(), layout, host, target, member);
  };
  // Shop layout applies to an athena contact page on the company host or on any subdomain of the
  // shop domain.
  auto athena = Between(target, "/athena/contact/", ".html");
  // The configured hosts are lowercased before comparing, so host must already be lowercase to
  // match.
  if (athena && (host == text::AsciiLower(hosts.Get("PortalACompanyHost")) ||
                 SubdomainOf(host, hosts.Get("PortalAShopDomain")))) {
    return make(ContactLayout::kShop, *athena);
  }
  if (host == text::AsciiLower(hosts.Get("PortalAMainHost")) &&
      target.starts_with("/company/company_contact.htm?")) {
    // 29 is the length of "/company/company_contact.htm?", so only the query string is searched.
    // Without member_id, the request falls through to the detail check.
    auto member = QueryValue(target.substr(29), "member_id");
    if (member) return make(ContactLayout::kMemberId, *member);
  }
  // Detail layout applies only on the detail host; any other host ends in nullopt.
  auto detail = Between(target, "/company/detail/contact/", ".html");
  if (detail && host == text::AsciiLower(hosts.Get("PortalADetailHost"))) {
    return make(ContactLayout::kDetail, *detail);
  }
  return std::nullopt;
}

// The listing index is unused, so the four links are the same for every place.
LinkList SkippedLinks(const PortalHosts& hosts, const std::string& m, int) {
  return {{"http://" + m + "." + hosts.Get("PortalAShopDomain") + "/page/creditdetail.html",
           "诚信档案"_gbk},
          {"http://" + hosts.Get("PortalACompanyHost") + "/athena/offerlist/" + m + ".html",
           "供应产品"_gbk},
          {"http://" + hosts.Get("PortalAMainHost") + "/company/detail/intro/" + m + ".html",
           "公司介绍"_gbk},
          {"http://" + hosts.Get("PortalADetailHost") + "/company/detail/contact/" + m + ".html",
           "联系方式"_gbk}};
}

}  // namespace

const SamplePortalPages& SamplePagesA() {
  // Built once on the first call and shared from then on.
  static const SamplePortalPages kPages{
      .portal = ThisPortal(),
      .link_forms = {LinkForm::kShopHome, LinkForm::kDirectory, LinkForm::kMainDetail,
                     LinkForm::kDetailHost},
      .parse_result = ParseResult,
      .parse_contact = ParseContact,
      .skipped_links = SkippedLinks,
  };
  return kPages;
}

}  // namespace quorvana::sampleportal
