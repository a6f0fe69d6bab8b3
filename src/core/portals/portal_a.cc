// "阿里巴巴": search addresses, login page, link rules and contact reader.
//
// The portal lists a company by four link forms (a member's shop home page,
// a directory page, a detail page on the main host, one on the detail host);
// the link rules turn each into the address of its contact page. Contact
// pages come in three text layouts, one per contact-address form, told by
// the loaded address, not by the page. Every layout whose mark the address
// carries scans the same record.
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
using text::RemoveAll;
using text::ReplaceAll;
using text::RestAfter;
using text::StartsWith;
using text::Trimmed;

std::string TrimmedCopy(std::string_view text) { return std::string(Trimmed(text)); }

// The text up to the first x; the whole text when it holds no x, so a value
// that ends its line is kept rather than lost.
std::string PartBeforeOrAll(std::string_view text, std::string_view x) {
  return std::string(text.substr(0, text.find(x)));
}

// At most 255 bytes of `text` from the byte after the first `x`; empty when
// it holds no `x`.
std::string TextAfter(std::string_view text, std::string_view x) {
  std::size_t at = text.find(x);
  return at == std::string_view::npos ? std::string() : text::TextFrom(text, at + x.size() + 1);
}

// Contact names in the two detail layouts sometimes carry a doubled title.
std::string ContactFromNextLine(const std::string& next_line) {
  return ReplaceAll(ReplaceAll(Trimmed(next_line), "先生先生"_gbk, "先生"_gbk), "女士女士"_gbk,
                    "女士"_gbk);
}

// --- Shop contact layout: lines trimmed, labels with four blanks. ---

// The name and its bracketed title, through the first "）". The cut stops
// right after the bracket: one byte more would keep the first half of a
// Chinese character that follows it directly.
std::string ContactThroughBracket(const std::string& value) {
  std::size_t at = value.find("）"_gbk);
  if (at == std::string::npos) return value;
  return TrimmedCopy(text::CutBytes(value, at + "）"_gbk.size()));
}

void ScanShopLayout(const text::PageLines& lines, const std::string& current_url,
                    std::string& work_line, CompanyRecord& r) {
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    const std::string line = lines.Line(i);
    work_line.assign(Trimmed(line));
    const std::string& w = work_line;
    if (StartsWith(w, "联系方式"_gbk)) {
      r.contact =
          TrimmedCopy(RemoveAll(RemoveAll(lines.Line(i + 1), "在线洽谈"_gbk), "查看更多资料"_gbk));
    }
    // Every label below ends in the full-width colon: most lines of a long
    // page hold none and skip them all.
    if (!Contains(w, "："_gbk)) continue;
    if (Contains(w, "联系人："_gbk))
      r.contact = ContactThroughBracket(RestAfter(w, "联系人："_gbk));
    if (Contains(w, "公司主页："_gbk)) r.web_site = RestAfter(w, "公司主页："_gbk);
    if (Contains(w, " 地址："_gbk)) r.company_name = PartBefore(w, " ");
    if (Contains(w, "邮    编："_gbk)) r.post_code = RestAfter(w, "邮    编："_gbk);
    if (Contains(w, "地    址："_gbk)) r.address = RestAfter(w, "地    址："_gbk);
    if (Contains(w, "传    真："_gbk)) r.fax = RestAfter(w, "传    真："_gbk);
    if (Contains(w, "移动电话："_gbk)) r.mobile = RestAfter(w, "移动电话："_gbk);
    if (Contains(w, "电    话："_gbk)) r.phone = RestAfter(w, "电    话："_gbk);
  }
  r.member_code = MemberCodeFromHost(current_url);
}

// --- Member-id contact layout: lines as read, labels with eight blanks. ---

void ScanMemberIdLayout(const text::PageLines& lines, const std::string& current_url,
                        std::string& work_line, CompanyRecord& r) {
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    work_line = lines.Line(i);
    const std::string& w = work_line;
    if (StartsWith(w, "立即免费下载 "_gbk)) {
      r.company_name = PartBeforeOrAll(Trimmed(RemoveAll(w, "立即免费下载 "_gbk)), " ");
    }
    if (StartsWith(w, "联系方式您可以通过以下方式联系该公司"_gbk)) {
      r.contact = ContactFromNextLine(lines.Line(i + 1));
    }
    // "话：" ends every telephone label, the mobile one too. Without a later
    // colon the value stays empty: on a line that holds only the mobile
    // number, that keeps the mobile number out of phone.
    if (Contains(w, "话："_gbk)) {
      r.phone = RemoveAll(Trimmed(PartBefore(RestAfter(w, "话："_gbk), "："_gbk)), "移动电话"_gbk);
    }
    if (Contains(w, "移动电话："_gbk)) {
      r.mobile = RemoveAll(PartBeforeOrAll(RestAfter(w, "移动电话："_gbk), " "), "—"_gbk);
    }
    if (Contains(w, "真："_gbk)) r.fax = PartBeforeOrAll(RestAfter(w, "真："_gbk), " ");
    // The first colon of the line, whichever label it ends.
    if (Contains(w, "地        址："_gbk)) r.address = RestAfter(w, "："_gbk);
    if (Contains(w, "邮        编："_gbk)) {
      std::string code = PartBeforeOrAll(RestAfter(w, "邮        编："_gbk), "："_gbk);
      r.post_code = RemoveAll(RemoveAll(RemoveAll(code, "—"_gbk), "传"_gbk), "真"_gbk);
    }
  }
  // Everything after "member_id=", neither cut at a dot nor trimmed.
  r.member_code = TextAfter(current_url, "member_id=");
}

// --- Detail contact layout: lines as read, labelled values. ---

// The value of `label` up to the next label on the same line.
std::string LabelledValue(const std::string& line, std::string_view label) {
  std::string value = RemoveAll(text::TextFrom(line, line.find(label) + 1), label);
  if (Contains(value, "："_gbk)) {
    value = PartBefore(value, "："_gbk);
    for (std::string_view name : {"电        话"_gbk, "移动电话"_gbk, "邮        编"_gbk,
                                  "传        真"_gbk, "公司网址"_gbk}) {
      value = RemoveAll(value, name);
    }
  }
  return TrimmedCopy(value);
}

void ScanDetailLayout(const text::PageLines& lines, const std::string& current_url,
                      std::string& work_line, CompanyRecord& r) {
  static const LabelField kLabels[] = {
      {"地        址："_gbk, &CompanyRecord::address},
      {"电        话："_gbk, &CompanyRecord::phone},
      {"移动电话："_gbk, &CompanyRecord::mobile},
      {"传        真："_gbk, &CompanyRecord::fax},
      {"邮        编："_gbk, &CompanyRecord::post_code},
      {"公司网址："_gbk, &CompanyRecord::web_site},
  };
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    work_line = lines.Line(i);
    const std::string& w = work_line;
    if (StartsWith(w, "联系方式您可以通过以下方式联系该公司"_gbk)) {
      r.contact = ContactFromNextLine(lines.Line(i + 1));
    }
    if (StartsWith(w, "立即免费下载"_gbk)) {
      std::string name = TrimmedCopy(RemoveAll(w, "立即免费下载"_gbk));
      if (Contains(name, "："_gbk)) name = PartBefore(name, "："_gbk);
      r.company_name = TrimmedCopy(RemoveAll(name, "地        址"_gbk));
    }
    if (!Contains(w, "："_gbk)) continue;  // every label ends in it
    for (const auto& l : kLabels) {
      if (Contains(w, l.label)) r.*l.field = LabelledValue(w, l.label);
    }
  }
  // The page's file name without its extension.
  r.member_code = PartBefore(TextAfter(current_url, "detail/contact/"), ".");
}

std::optional<CompanyRecord> ReadContact(const text::PageLines& lines,
                                         const std::string& current_url) {
  CompanyRecord r;
  std::string work_line;  // the line being examined
  if (Contains(current_url, "athena/contact")) {
    ScanShopLayout(lines, current_url, work_line, r);
  }
  if (Contains(current_url, "company_contact.htm?")) {
    ScanMemberIdLayout(lines, current_url, work_line, r);
  }
  if (Contains(current_url, ".com/company/detail/contact/")) {
    ScanDetailLayout(lines, current_url, work_line, r);
  }
  if (r.company_name.empty() && r.contact.empty() && r.fax.empty() && r.mobile.empty()) {
    return std::nullopt;
  }
  return r;
}

// --- Link rules ---

// Shop and directory links carry the member's name right after "http://"; the
// byte position is fixed, so a longer scheme shifts it (the member part then
// starts with "/").
constexpr std::size_t kAfterScheme = 8;

// The patterns, built once per harvest rather than per link.
struct PortalAPatterns {
  explicit PortalAPatterns(const PortalHosts& hosts)
      : shop_domain("." + hosts.Get("PortalAShopDomain")),
        company_prefix("http://" + hosts.Get("PortalACompanyHost") + "/athena/"),
        company_contact("http://" + hosts.Get("PortalACompanyHost") + "/athena/contact/"),
        main_prefix("http://" + hosts.Get("PortalAMainHost") + "/company/detail/"),
        main_contact("http://" + hosts.Get("PortalAMainHost") +
                     "/company/company_contact.htm?member_id="),
        detail_prefix("http://" + hosts.Get("PortalADetailHost") + "/company/detail/") {}

  std::string shop_domain;
  std::string company_prefix;
  std::string company_contact;
  std::string main_prefix;
  std::string main_contact;
  std::string detail_prefix;
};

// text::TextFrom and text::PartBefore as views into the link: a result page
// may hold 100,000 links, and the rules run on every one.
std::string_view ViewFrom(std::string_view text, std::size_t pos) {
  if (pos == 0) pos = 1;
  if (text.size() < pos) return {};
  return text::CutBytes(text.substr(pos - 1));
}

std::string_view ViewBefore(std::string_view text, std::string_view x) {
  const std::size_t at = text.find(x);
  return at == std::string_view::npos ? std::string_view{} : text.substr(0, at);
}

// The member part starts one byte after the configured prefix, wherever in the
// link the prefix was found.
std::string_view MemberAfter(std::string_view link, const std::string& prefix) {
  return ViewBefore(ViewFrom(link, prefix.size() + 1), ".");
}

// `scratch` is where a rewritten line is built before it takes the line's
// place, so that the parts taken from the line stay valid while it is built.
void ApplyPortalARules(const PortalAPatterns& p, std::string& line, std::string& scratch,
                       LinkQueue& queue) {
  // A1: a member's shop home page.
  if (Contains(line, p.shop_domain) && !Contains(line, ".html")) {
    const std::string_view member = ViewBefore(ViewFrom(line, kAfterScheme), ".");
    scratch.assign(line).append("athena/contact/").append(member).append(".html");
    line.swap(scratch);
    queue.AddUnique(line);
  }
  // A2: a company page of the directory host.
  if (Contains(line, p.company_prefix) && !Contains(line, "/contact/") &&
      !Contains(line, "/offerlist/")) {
    scratch.assign(p.company_contact).append(MemberAfter(line, p.company_prefix)).append(".html");
    line.swap(scratch);
    queue.AddUnique(line);
  }
  // A3: a detail page on the main host. The line is rewritten even when an
  // "intro/" page is not queued; A4 sees the rewritten text.
  if (Contains(line, p.main_prefix) && !Contains(line, "/contact/")) {
    const std::string_view member = MemberAfter(line, p.main_prefix);
    const bool intro = Contains(member, "intro/");
    scratch.assign(p.main_contact).append(member);
    line.swap(scratch);
    if (!intro) queue.AddUnique(line);
  }
  // A4: a detail page on the detail host.
  if (Contains(line, p.detail_prefix) && !Contains(line, "/contact/")) {
    scratch = ReplaceAll(line, ".com/company/detail/", ".com/company/detail/contact/");
    line.swap(scratch);
    queue.AddUnique(line);
  }
}

LinkRules MakeLinkRules(const PortalHosts& hosts) {
  return [patterns = PortalAPatterns(hosts), scratch = std::string()](std::string& line,
                                                                      LinkQueue& queue) mutable {
    ApplyPortalARules(patterns, line, scratch, queue);
  };
}

// --- Search address ---

// The UTF-8 percent form, with its encoded blanks as "+".
std::string EncodeKeyword(std::string_view keyword) {
  return ReplaceAll(Utf8PercentEncode(keyword), "%20", "+");
}

long long PageNumber(int page) { return page; }

}  // namespace

const Portal& PortalA() {
  static const Portal kPortal{
      .name = "阿里巴巴"_gbk,
      .host_settings =
          {
              {"PortalASearchHost", "s.a.example.com"},
              {"PortalALoginHost", "login.a.example.com"},
              {"PortalAShopDomain", "shop.a.example.com"},
              // "http://" + host + "/athena/" and "http://" + host +
              // "/company/detail/" are 40 bytes with these defaults.
              {"PortalACompanyHost", "company.a-dir.example.com"},
              {"PortalAMainHost", "www.a.example.com"},
              // The detail rule and its contact layout look for
              // ".com/company/detail/".
              {"PortalADetailHost", "detail.a.example.com", {}, ".com"},
          },
      .search = SearchRule{.host_key = "PortalASearchHost",
                           .encode_keyword = EncodeKeyword,
                           .path_before_keyword = "/company/",
                           .path_after_keyword = "/",
                           .page_number = PageNumber,
                           .suffix = ".html"},
      .login = {"PortalALoginHost", "/cp/cp1.html"},
      .make_link_rules = MakeLinkRules,
      .read_contact = ReadContact,
      .block_markers_key = "PortalABlockMarkers",
      .block_markers = BlockMarkers({"请按住滑块"}),
  };
  return kPortal;
}

}  // namespace quorvana
