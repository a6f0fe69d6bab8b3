// Contact pages of "阿里巴巴". The portal prints its contact data in three
// text layouts, one per contact-address form that the harvester queues; the
// layout is told by the loaded address, not by the page. Every layout whose
// mark the address carries scans the same record.
#include "extract/contact_layouts.h"

namespace quorvana::contact_layouts {

namespace {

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
  return ReplaceAll(ReplaceAll(Trimmed(next_line), "先生先生", "先生"), "女士女士", "女士");
}

// --- Shop contact layout: lines trimmed, labels with four blanks. ---

// The name and its bracketed title, through the first "）". The cut stops
// right after the bracket: one byte more would keep the first half of a
// Chinese character that follows it directly.
std::string ContactThroughBracket(const std::string& value) {
  std::size_t at = value.find("）");
  if (at == std::string::npos) return value;
  return TrimmedCopy(text::CutBytes(value, at + std::string_view("）").size()));
}

void ScanShopLayout(const text::PageLines& lines, const std::string& current_url,
                    std::string& work_line, CompanyRecord& r) {
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    const std::string line = lines.Line(i);
    work_line.assign(Trimmed(line));
    const std::string& w = work_line;
    if (StartsWith(w, "联系方式")) {
      r.contact = TrimmedCopy(RemoveAll(RemoveAll(lines.Line(i + 1), "在线洽谈"), "查看更多资料"));
    }
    // Every label below ends in the full-width colon: most lines of a long
    // page hold none and skip them all.
    if (!Contains(w, "：")) continue;
    if (Contains(w, "联系人：")) r.contact = ContactThroughBracket(RestAfter(w, "联系人："));
    if (Contains(w, "公司主页：")) r.web_site = RestAfter(w, "公司主页：");
    if (Contains(w, " 地址：")) r.company_name = PartBefore(w, " ");
    if (Contains(w, "邮    编：")) r.post_code = RestAfter(w, "邮    编：");
    if (Contains(w, "地    址：")) r.address = RestAfter(w, "地    址：");
    if (Contains(w, "传    真：")) r.fax = RestAfter(w, "传    真：");
    if (Contains(w, "移动电话：")) r.mobile = RestAfter(w, "移动电话：");
    if (Contains(w, "电    话：")) r.phone = RestAfter(w, "电    话：");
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
    if (StartsWith(w, "立即免费下载 ")) {
      r.company_name = PartBeforeOrAll(Trimmed(RemoveAll(w, "立即免费下载 ")), " ");
    }
    if (StartsWith(w, "联系方式您可以通过以下方式联系该公司")) {
      r.contact = ContactFromNextLine(lines.Line(i + 1));
    }
    // "话：" ends every telephone label, the mobile one too. Without a later
    // colon the value stays empty: on a line that holds only the mobile
    // number, that keeps the mobile number out of phone.
    if (Contains(w, "话：")) {
      r.phone = RemoveAll(Trimmed(PartBefore(RestAfter(w, "话："), "：")), "移动电话");
    }
    if (Contains(w, "移动电话：")) {
      r.mobile = RemoveAll(PartBeforeOrAll(RestAfter(w, "移动电话："), " "), "—");
    }
    if (Contains(w, "真：")) r.fax = PartBeforeOrAll(RestAfter(w, "真："), " ");
    // The first colon of the line, whichever label it ends.
    if (Contains(w, "地        址：")) r.address = RestAfter(w, "：");
    if (Contains(w, "邮        编：")) {
      std::string code = PartBeforeOrAll(RestAfter(w, "邮        编："), "：");
      r.post_code = RemoveAll(RemoveAll(RemoveAll(code, "—"), "传"), "真");
    }
  }
  // Everything after "member_id=", neither cut at a dot nor trimmed.
  r.member_code = TextAfter(current_url, "member_id=");
}

// --- Detail contact layout: lines as read, labelled values. ---

// The value of `label` up to the next label on the same line.
std::string LabelledValue(const std::string& line, std::string_view label) {
  std::string value = RemoveAll(text::TextFrom(line, line.find(label) + 1), label);
  if (Contains(value, "：")) {
    value = PartBefore(value, "：");
    for (std::string_view name :
         {"电        话", "移动电话", "邮        编", "传        真", "公司网址"}) {
      value = RemoveAll(value, name);
    }
  }
  return TrimmedCopy(value);
}

void ScanDetailLayout(const text::PageLines& lines, const std::string& current_url,
                      std::string& work_line, CompanyRecord& r) {
  static constexpr LabelField kLabels[] = {
      {"地        址：", &CompanyRecord::address},   {"电        话：", &CompanyRecord::phone},
      {"移动电话：", &CompanyRecord::mobile},        {"传        真：", &CompanyRecord::fax},
      {"邮        编：", &CompanyRecord::post_code}, {"公司网址：", &CompanyRecord::web_site},
  };
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    work_line = lines.Line(i);
    const std::string& w = work_line;
    if (StartsWith(w, "联系方式您可以通过以下方式联系该公司")) {
      r.contact = ContactFromNextLine(lines.Line(i + 1));
    }
    if (StartsWith(w, "立即免费下载")) {
      std::string name = TrimmedCopy(RemoveAll(w, "立即免费下载"));
      if (Contains(name, "：")) name = PartBefore(name, "：");
      r.company_name = TrimmedCopy(RemoveAll(name, "地        址"));
    }
    if (!Contains(w, "：")) continue;  // every label ends in it
    for (const auto& l : kLabels) {
      if (Contains(w, l.label)) r.*l.field = LabelledValue(w, l.label);
    }
  }
  // The page's file name without its extension.
  r.member_code = PartBefore(TextAfter(current_url, "detail/contact/"), ".");
}

}  // namespace

std::optional<CompanyRecord> ReadPortalAContact(const text::PageLines& lines,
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

}  // namespace quorvana::contact_layouts
