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
                                                const std::string& current_url) {
  CompanyRecord r;
  std::string work_line;  // the line being examined
  // The name and the contact person stand by position, right under the
  // page's first line.
  r.company_name = std::string(Trimmed(lines.Line(1)));
  r.contact = std::string(Trimmed(lines.Line(2)));
  static constexpr LabelField kLabels[] = {
      {"电话：", &CompanyRecord::phone},     {"手机：", &CompanyRecord::mobile},
      {"传真：", &CompanyRecord::fax},       {"地址：", &CompanyRecord::address},
      {"邮编：", &CompanyRecord::post_code},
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
      r.web_site = RestAfter(work_line, "：");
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

std::optional<CompanyRecord> ReadPortalCContact(const text::PageLines& lines,
                                                const std::string& current_url) {
  CompanyRecord r;
  std::string work_line;  // the line being examined
  // Every label but the company name's must open its (trimmed) line.
  static constexpr LabelField kOpeningLabels[] = {
      {"联系人：", &CompanyRecord::contact},    {"公司地址：", &CompanyRecord::address},
      {"公司主页：", &CompanyRecord::web_site}, {"联系电话：", &CompanyRecord::phone},
      {"传真：", &CompanyRecord::fax},          {"手机：", &CompanyRecord::mobile},
      {"邮编：", &CompanyRecord::post_code},
  };
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    const std::string line = lines.Line(i);
    work_line.assign(Trimmed(line));
    if (Contains(work_line, "公司名称：")) r.company_name = RestAfter(work_line, "公司名称：");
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

}  // namespace quorvana::contact_layouts
