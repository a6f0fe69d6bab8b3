// ReadContactPage: one loaded contact page turned into at most one record.
//
// The portal's branch reads the page's body text line by line (PageText) and
// returns the record when it holds enough to be worth a row, nothing
// otherwise. Page-host errors (no document, no body) pass through to the
// caller. The crawl controller appends the record and runs ContinueCrawl.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "crawl/page_host.h"
#include "crawl/portal_profile.h"
#include "results/company_record.h"
#include "text/gbk_text.h"

namespace quorvana {

// Fills `page_text` from the page host's BodyText, then reads it.
std::optional<CompanyRecord> ReadContactPage(PortalId portal, PageHost& page_host,
                                             const std::string& current_url,
                                             text::PageLines& page_text);

// The same reading over a body text already in hand (the CLI and tests).
std::optional<CompanyRecord> ReadContactText(PortalId portal, std::string_view body_text,
                                             const std::string& current_url);

}  // namespace quorvana
