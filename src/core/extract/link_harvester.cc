#include "extract/link_harvester.h"

#include "text/gbk_text.h"

namespace quorvana {

namespace {

using text::Contains;
using text::PartBefore;
using text::TextFrom;

// Shop and directory links carry the member's name right after "http://"; the
// byte position is fixed, so a longer scheme shifts it (the member part then
// starts with "/").
constexpr std::size_t kAfterScheme = 8;

// The patterns of one portal, built once per harvest rather than per link:
// a result page can hold a hundred thousand links.
struct PortalAPatterns {
  explicit PortalAPatterns(const PortalHosts& hosts)
      : shop_domain("." + hosts.PortalAShopDomain),
        company_prefix("http://" + hosts.PortalACompanyHost + "/athena/"),
        company_contact("http://" + hosts.PortalACompanyHost + "/athena/contact/"),
        main_prefix("http://" + hosts.PortalAMainHost + "/company/detail/"),
        main_contact("http://" + hosts.PortalAMainHost + "/company/company_contact.htm?member_id="),
        detail_prefix("http://" + hosts.PortalADetailHost + "/company/detail/") {}

  std::string shop_domain;
  std::string company_prefix;
  std::string company_contact;
  std::string main_prefix;
  std::string main_contact;
  std::string detail_prefix;
};

// The member part starts one byte after the configured prefix, wherever in the
// link the prefix was found.
std::string MemberAfter(const std::string& link, const std::string& prefix) {
  return PartBefore(TextFrom(link, prefix.size() + 1), ".");
}

void ApplyPortalARules(const PortalAPatterns& p, std::string& line, LinkQueue& queue) {
  // A1: a member's shop home page.
  if (Contains(line, p.shop_domain) && !Contains(line, ".html")) {
    std::string member = PartBefore(TextFrom(line, kAfterScheme), ".");
    line += "athena/contact/" + member + ".html";
    queue.AddUnique(line);
  }
  // A2: a company page of the directory host.
  if (Contains(line, p.company_prefix) && !Contains(line, "/contact/") &&
      !Contains(line, "/offerlist/")) {
    line = p.company_contact + MemberAfter(line, p.company_prefix) + ".html";
    queue.AddUnique(line);
  }
  // A3: a detail page on the main host. The line is rewritten even when an
  // "intro/" page is not queued; A4 sees the rewritten text.
  if (Contains(line, p.main_prefix) && !Contains(line, "/contact/")) {
    std::string member = MemberAfter(line, p.main_prefix);
    line = p.main_contact + member;
    if (!Contains(member, "intro/")) queue.AddUnique(line);
  }
  // A4: a detail page on the detail host.
  if (Contains(line, p.detail_prefix) && !Contains(line, "/contact/")) {
    line = text::ReplaceAll(line, ".com/company/detail/", ".com/company/detail/contact/");
    queue.AddUnique(line);
  }
}

// `shop_host_part` is "." + the shop domain + "/".
void ApplyPortalBRule(const std::string& shop_domain, const std::string& shop_host_part,
                      std::string& line, LinkQueue& queue) {
  if (!Contains(line, shop_host_part)) return;
  for (const char* excluded : {".html", "//allies.", "info.b2b.", "my.b2b.", "active.b2b."}) {
    if (Contains(line, excluded)) return;
  }
  std::string member = PartBefore(TextFrom(line, kAfterScheme), ".");
  line = "http://" + member + "." + shop_domain + "/pubinfo/businesscard.html";
  queue.AddUnique(line);
}

void ApplyPortalCRule(const std::string& communion, const std::string& line, LinkQueue& queue) {
  if (Contains(line, communion) && !Contains(line, ".html")) queue.AddUnique(line);
}

}  // namespace

void HarvestLinks(PortalId portal, const PortalHosts& hosts, PageHost& page_host,
                  LinkQueue& queue) {
  if (portal != PortalId::kA && portal != PortalId::kB && portal != PortalId::kC) return;
  queue.Clear();
  const PortalAPatterns portal_a(hosts);
  const std::string portal_b_shop = "." + hosts.PortalBShopDomain + "/";
  const std::string portal_c_communion = "." + hosts.PortalCShopDomain + "/communion.php";
  const int count = page_host.LinkCount();
  for (int i = 0; i < count; ++i) {
    std::string work_line = page_host.LinkAt(i);
    switch (portal) {
      case PortalId::kA:
        ApplyPortalARules(portal_a, work_line, queue);
        break;
      case PortalId::kB:
        ApplyPortalBRule(hosts.PortalBShopDomain, portal_b_shop, work_line, queue);
        break;
      case PortalId::kC:
        ApplyPortalCRule(portal_c_communion, work_line, queue);
        break;
      case PortalId::kD:
        break;
    }
  }
}

}  // namespace quorvana
