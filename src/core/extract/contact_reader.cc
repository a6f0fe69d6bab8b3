/*
 * Hands a contact page's lines to its portal's reader function; a portal with no reader yields no
 * record. ReadContactText first splits a body text into lines, then takes the same path.
 */
#include "extract/contact_reader.h"

namespace quorvana {

std::optional<CompanyRecord> ReadContactPage(const Portal& portal, const text::PageLines& page_text,
                                             const std::string& current_url) {
  if (!portal.read_contact) return std::nullopt;  // a login-only portal has no contact pages
  return portal.read_contact(page_text, current_url);
}

std::optional<CompanyRecord> ReadContactText(const Portal& portal, std::string_view body_text,
                                             const std::string& current_url) {
  return ReadContactPage(portal, text::PageLines(body_text), current_url);
}

}  // namespace quorvana
