#include "extract/contact_reader.h"

namespace quorvana {

// Placeholder until the portal layouts land: the first line is the company.
std::optional<CompanyRecord> ReadContactText(PortalId, std::string_view body_text,
                                             const std::string&) {
  text::PageLines lines(body_text);
  if (lines.Count() == 0) return std::nullopt;
  CompanyRecord record;
  record.CompanyName = std::string(text::Trimmed(lines.Line(0)));
  return record;
}

std::optional<CompanyRecord> ReadContactPage(PortalId portal, PageHost& page_host,
                                             const std::string& current_url,
                                             text::PageLines& page_text, std::string& work_line) {
  std::string body = page_host.BodyText();
  page_text.Assign(body);
  work_line.clear();
  return ReadContactText(portal, body, current_url);
}

}  // namespace quorvana
