// Contact pages of "慧聪中国" and "万国商业". Both read labelled values line
// by line and take the member code from the contact page's host name; they
// differ in how a label is matched and where its value starts.
#include "extract/contact_layouts.h"

namespace quorvana::contact_layouts {

namespace {

using text::Contains;
using text::RestAfter;
using text::StartsWith;
using text::Trimmed;

}  // namespace

std::optional<CompanyRecord> ReadPortalBContact(const text::PageLines& lines,
                                                const std::string& current_url,
                                                std::string& work_line) {
  CompanyRecord r;
  // The name and the contact person stand by position, right under the
  // page's first line.
  r.CompanyName = std::string(Trimmed(lines.Line(1)));
  r.Contact = std::string(Trimmed(lines.Line(2)));
  static constexpr LabelField kLabels[] = {
      {"电话：", &CompanyRecord::Phone},    {"手机：", &CompanyRecord::Mobile},
      {"传真：", &CompanyRecord::Fax},      {"地址：", &CompanyRecord::Address},
      {"邮编：", &CompanyRecord::PostCode},
  };
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    work_line = lines.Line(i);
    // Labels are found anywhere in the line, but every value starts after
    // the line's first colon.
    for (const auto& l : kLabels) {
      if (Contains(work_line, l.label)) r.*l.field = RestAfter(work_line, "：");
    }
    if (Contains(work_line, "网址：")) {
      r.WebSite = RestAfter(work_line, "：");
      // The address often wraps onto the next line; that line is still
      // scanned on its own afterwards.
      work_line = lines.Line(i + 1);
      if (Contains(Trimmed(work_line), ".")) r.WebSite = work_line;
    }
  }
  r.MemberCode = MemberCodeFromHost(current_url);
  if (r.WebSite.empty() && r.Fax.empty() && r.Mobile.empty()) return std::nullopt;
  return r;
}

std::optional<CompanyRecord> ReadPortalCContact(const text::PageLines& lines,
                                                const std::string& current_url,
                                                std::string& work_line) {
  CompanyRecord r;
  // Every label but the company name's must open its (trimmed) line.
  static constexpr LabelField kOpeningLabels[] = {
      {"联系人：", &CompanyRecord::Contact},   {"公司地址：", &CompanyRecord::Address},
      {"公司主页：", &CompanyRecord::WebSite}, {"联系电话：", &CompanyRecord::Phone},
      {"传真：", &CompanyRecord::Fax},         {"手机：", &CompanyRecord::Mobile},
      {"邮编：", &CompanyRecord::PostCode},
  };
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    const std::string line = lines.Line(i);
    work_line.assign(Trimmed(line));
    if (Contains(work_line, "公司名称：")) r.CompanyName = RestAfter(work_line, "公司名称：");
    for (const auto& l : kOpeningLabels) {
      if (StartsWith(work_line, l.label)) r.*l.field = RestAfter(work_line, l.label);
    }
  }
  r.MemberCode = MemberCodeFromHost(current_url);
  if (r.WebSite.empty() && r.Fax.empty() && r.Mobile.empty() && r.Phone.empty()) {
    return std::nullopt;
  }
  return r;
}

}  // namespace quorvana::contact_layouts
