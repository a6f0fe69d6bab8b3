#include "extract/contact_reader.h"

#include "extract/contact_layouts.h"

namespace quorvana {

namespace {

std::optional<CompanyRecord> ReadLines(PortalId portal, const text::PageLines& lines,
                                       const std::string& current_url) {
  switch (portal) {
    case PortalId::kA:
      return contact_layouts::ReadPortalAContact(lines, current_url);
    case PortalId::kB:
      return contact_layouts::ReadPortalBContact(lines, current_url);
    case PortalId::kC:
      return contact_layouts::ReadPortalCContact(lines, current_url);
    case PortalId::kD:
      break;  // a login-only portal has no contact pages
  }
  return std::nullopt;
}

}  // namespace

std::optional<CompanyRecord> ReadContactText(PortalId portal, std::string_view body_text,
                                             const std::string& current_url) {
  text::PageLines lines(body_text);
  return ReadLines(portal, lines, current_url);
}

std::optional<CompanyRecord> ReadContactPage(PortalId portal, PageHost& page_host,
                                             const std::string& current_url,
                                             text::PageLines& page_text) {
  // Cleared first: a page without a body leaves no stale text behind.
  page_text.Clear();
  page_text.Assign(page_host.BodyText());
  return ReadLines(portal, page_text, current_url);
}

}  // namespace quorvana
