// What the portals' contact readers (portals/portal_*.cc) share.
#pragma once

#include <string>
#include <string_view>

#include "results/company_record.h"
#include "text/gbk_text.h"

namespace quorvana::contact_layouts {

// A label and the record field that its value goes to.
struct LabelField {
  const std::string& label;
  std::string CompanyRecord::*field;
};

// The first label of the host: at most 255 bytes of the address from byte 8
// (just after "http://"), up to its first "."; empty without a ".".
inline std::string MemberCodeFromHost(std::string_view current_url) {
  return text::PartBefore(text::TextFrom(current_url, 8), ".");
}

}  // namespace quorvana::contact_layouts
