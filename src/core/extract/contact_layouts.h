// The portals' contact-page layouts, shared by the reader's frame
// (contact_reader.cc) and the per-portal files.
//
// Each Read*Contact scans the page's lines into a fresh record and returns
// the record only when the portal's append condition holds. Nothing here touches
// the page host, so the same code serves pages in hand (CLI, tests).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "results/company_record.h"
#include "text/gbk_text.h"

namespace quorvana::contact_layouts {

// "阿里巴巴": the three layouts, chosen by the marks of the loaded address.
std::optional<CompanyRecord> ReadPortalAContact(const text::PageLines& lines,
                                                const std::string& current_url);
// "慧聪中国"
std::optional<CompanyRecord> ReadPortalBContact(const text::PageLines& lines,
                                                const std::string& current_url);
// "万国商业"
std::optional<CompanyRecord> ReadPortalCContact(const text::PageLines& lines,
                                                const std::string& current_url);

// A label and the record field that its value goes to.
struct LabelField {
  std::string_view label;
  std::string CompanyRecord::*field;
};

// The first label of the host: at most 255 bytes of the address from byte 8
// (just after "http://"), up to its first "."; empty without a ".".
inline std::string MemberCodeFromHost(std::string_view current_url) {
  return text::PartBefore(text::TextFrom(current_url, 8), ".");
}

}  // namespace quorvana::contact_layouts
