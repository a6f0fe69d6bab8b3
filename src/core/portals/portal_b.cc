// "慧聪中国": search addresses, login page, link rule and contact reader.
//
// A company is listed by its shop on a sub-domain of the shop domain; its
// contact page is that shop's business card. The card prints the company
// name and the contact person by position, the other values after labels
// found anywhere in a line.
#include "portals/block_markers.h"
#include "portals/contact_layouts.h"
#include "portals/link_queue.h"
#include "portals/portal.h"
#include "portals/portal_hosts.h"
#include "portals/portal_profile.h"
#include "text/gbk_literal.h"

namespace quorvana {

namespace {

using namespace text::literals;
using contact_layouts::LabelField;
using contact_layouts::MemberCodeFromHost;
using text::Contains;
using text::PartBefore;
using text::RestAfter;
using text::Trimmed;

std::optional<CompanyRecord> ReadContact(const text::PageLines& lines,
                                         const std::string& current_url) {
  CompanyRecord r;
  std::string work_line;  // the line being examined
  // The name and the contact person stand by position, right under the
  // page's first line.
  r.company_name = std::string(Trimmed(lines.Line(1)));
  r.contact = std::string(Trimmed(lines.Line(2)));
  static const LabelField kLabels[] = {
      {"电话："_gbk, &CompanyRecord::phone},     {"手机："_gbk, &CompanyRecord::mobile},
      {"传真："_gbk, &CompanyRecord::fax},       {"地址："_gbk, &CompanyRecord::address},
      {"邮编："_gbk, &CompanyRecord::post_code},
  };
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    work_line = lines.Line(i);
    // Labels are found anywhere in the line, but every value starts after
    // the line's first colon.
    for (const auto& l : kLabels) {
      if (Contains(work_line, l.label)) r.*l.field = RestAfter(work_line, "："_gbk);
    }
    if (Contains(work_line, "网址："_gbk)) {
      r.web_site = RestAfter(work_line, "："_gbk);
      // The address often wraps onto the next line; that line is still
      // scanned on its own afterwards.
      work_line = lines.Line(i + 1);
      if (Contains(Trimmed(work_line), ".")) r.web_site = work_line;
    }
  }
  r.member_code = MemberCodeFromHost(current_url);
  if (r.web_site.empty() && r.fax.empty() && r.mobile.empty()) return std::nullopt;
  return r;
}

// B1: a member's shop page, unless it is one of the portal's own services on
// the shop domain. The member is the first label of the host, from byte 8
// whatever the scheme.
void ApplyPortalBRule(const std::string& shop_domain, const std::string& shop_host_part,
                      std::string& line, LinkQueue& queue) {
  if (!Contains(line, shop_host_part)) return;
  for (const char* excluded : {".html", "//allies.", "info.b2b.", "my.b2b.", "active.b2b."}) {
    if (Contains(line, excluded)) return;
  }
  std::string member = PartBefore(text::TextFrom(line, 8), ".");
  line = "http://" + member + "." + shop_domain + "/pubinfo/businesscard.html";
  queue.AddUnique(line);
}

LinkRules MakeLinkRules(const PortalHosts& hosts) {
  const std::string& shop_domain = hosts.Get("PortalBShopDomain");
  return
      [shop_domain, shop_host_part = "." + shop_domain + "/"](std::string& line, LinkQueue& queue) {
        ApplyPortalBRule(shop_domain, shop_host_part, line, queue);
      };
}

// The result page's first listing: 24 listings a page.
long long PageNumber(int page) { return 24LL * page - 23; }

}  // namespace

const Portal& PortalB() {
  static const Portal kPortal{
      .name = "慧聪中国"_gbk,
      .host_settings =
          {
              {"PortalBSearchHost", "search.b.example.com"},
              {"PortalBShopDomain", "b2b.b.example.com"},
              // The login page is on the shop domain.
              {"PortalBLoginHost", "", "PortalBShopDomain"},
          },
      .search = SearchRule{.host_key = "PortalBSearchHost",
                           .encode_keyword = UrlFormEncode,
                           .path_before_keyword = "/company/",
                           .path_after_keyword = ".html?L=7&e=",
                           .page_number = PageNumber,
                           .suffix = "&v=4"},
      .login = {"PortalBLoginHost", "/supermarket/icompany.html"},
      .make_link_rules = MakeLinkRules,
      .read_contact = ReadContact,
      .block_markers_key = "PortalBBlockMarkers",
      .block_markers = BlockMarkers({"访问验证"}),
  };
  return kPortal;
}

}  // namespace quorvana
