// The contact pages of the sample portals: text lines and the row they give.
//
// Each layout has a few variants. A variant writes a company's details into
// the lines a real page of that layout would show, and states by hand the
// record the layout's reader takes from them, or no record when the page
// fails the reader's append condition. The lines and the expected record are
// built side by side from one Company, so the served page and the expected
// rows cannot drift apart; tests run the core's readers over the lines to
// check the hand-derived records.
//
// Across its variants every layout shows each of its reading rules at least
// once: missing fields, mobile only, last line wins (also with an empty
// value), values cut at the next label, and pages that give no row.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "results/company_record.h"
#include "sampleportal/company_data.h"

namespace quorvana::sampleportal {

enum class ContactLayout {
  kShop,          // "阿里巴巴" athena/contact pages (shop and directory hosts)
  kMemberId,      // "阿里巴巴" company_contact.htm?member_id=
  kDetail,        // "阿里巴巴" detail/contact pages
  kBusinessCard,  // "慧聪中国" pubinfo/businesscard.html
  kCommunion,     // "万国商业" communion.php
};

struct ContactPage {
  std::string title;
  std::vector<std::string> lines;         // the body's text, one entry per line
  std::optional<CompanyRecord> expected;  // the row the reader appends, if any
};

int VariantCount(ContactLayout layout);

// Variant `variant` modulo VariantCount(layout). `member_code` is the
// MemberCode the reader takes from the page's address.
ContactPage BuildContactPage(ContactLayout layout, int variant, const Company& company,
                             const std::string& member_code);

}  // namespace quorvana::sampleportal
