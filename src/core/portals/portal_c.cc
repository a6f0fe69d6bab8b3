// "万国商业": search addresses, login page, link rule and contact reader.
//
// A company's "communion.php" page on its shop sub-domain is its contact
// page. Every value follows its own label, and all labels but the company
// name's must open their (trimmed) line.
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
using text::RestAfter;
using text::StartsWith;
using text::Trimmed;

std::optional<CompanyRecord> ReadContact(const text::PageLines& lines,
                                         const std::string& current_url) {
  CompanyRecord r;
  std::string work_line;  // the line being examined
  // Every label but the company name's must open its (trimmed) line.
  static const LabelField kOpeningLabels[] = {
      {"联系人："_gbk, &CompanyRecord::contact},    {"公司地址："_gbk, &CompanyRecord::address},
      {"公司主页："_gbk, &CompanyRecord::web_site}, {"联系电话："_gbk, &CompanyRecord::phone},
      {"传真："_gbk, &CompanyRecord::fax},          {"手机："_gbk, &CompanyRecord::mobile},
      {"邮编："_gbk, &CompanyRecord::post_code},
  };
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    const std::string line = lines.Line(i);
    work_line.assign(Trimmed(line));
    if (Contains(work_line, "公司名称："_gbk))
      r.company_name = RestAfter(work_line, "公司名称："_gbk);
    for (const auto& l : kOpeningLabels) {
      if (StartsWith(work_line, l.label)) r.*l.field = RestAfter(work_line, l.label);
    }
  }
  r.member_code = MemberCodeFromHost(current_url);
  if (r.web_site.empty() && r.fax.empty() && r.mobile.empty() && r.phone.empty()) {
    return std::nullopt;
  }
  return r;
}

// C1: a shop's contact page, queued as it is.
LinkRules MakeLinkRules(const PortalHosts& hosts) {
  return [communion = "." + hosts.Get("PortalCShopDomain") + "/communion.php"](std::string& line,
                                                                               LinkQueue& queue) {
    if (Contains(line, communion) && !Contains(line, ".html")) queue.AddUnique(line);
  };
}

long long PageNumber(int page) { return page; }

}  // namespace

const Portal& PortalC() {
  static const Portal kPortal{
      .name = "万国商业"_gbk,
      .host_settings =
          {
              {"PortalCSearchHost", "search.c.example.com"},
              {"PortalCShopDomain", "shop.c.example.com"},
          },
      .search = SearchRule{.host_key = "PortalCSearchHost",
                           .encode_keyword = Utf8PercentEncode,
                           .path_before_keyword = "/search_company_",
                           .path_after_keyword = "______-",
                           .page_number = PageNumber,
                           .suffix = ".html"},
      // The search host's root page.
      .login = {"PortalCSearchHost", "/"},
      .make_link_rules = MakeLinkRules,
      .read_contact = ReadContact,
      .block_markers_key = "PortalCBlockMarkers",
      .block_markers = BlockMarkers({"人机验证"}),
  };
  return kPortal;
}

}  // namespace quorvana
