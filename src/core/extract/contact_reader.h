// ReadContactPage: one contact page's text turned into at most one record.
//
// The portal's reader goes through the page's body text line by line
// (PageText) and returns the record when it holds enough to be worth a row,
// nothing otherwise; a login-only portal reads nothing. `current_url` is the
// address the crawl sent the browser to, not where it was redirected: the
// readers of "阿里巴巴" choose the layout by it, all take the member code
// from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "portals/portal.h"
#include "results/company_record.h"
#include "text/gbk_text.h"

namespace quorvana {

std::optional<CompanyRecord> ReadContactPage(const Portal& portal, const text::PageLines& page_text,
                                             const std::string& current_url);

// The same over a body text in hand.
std::optional<CompanyRecord> ReadContactText(const Portal& portal, std::string_view body_text,
                                             const std::string& current_url);

}  // namespace quorvana
