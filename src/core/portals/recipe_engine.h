// The recipe engine: what a loaded recipe's rules do with a result page's
// links and a contact page's text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "portals/portal.h"
#include "portals/recipe_rules.h"
#include "results/company_record.h"
#include "text/gbk_text.h"

namespace quorvana::recipes {

// The template with every host setting filled in from `hosts`; "{link}" and
// "{piece}" stay empty.
std::string Expand(const Template& t, const PortalHosts& hosts);

LinkRules MakeLinkRules(std::shared_ptr<const std::vector<LinkRule>> rules,
                        const PortalHosts& hosts);

std::optional<CompanyRecord> ReadContact(const ContactRules& rules, const text::PageLines& lines,
                                         const std::string& current_url);

std::string ApplySteps(const std::vector<Step>& steps, std::string value);

// A keyword's form in a search address.
struct KeywordEncoding {
  bool utf8 = false;        // else GBK bytes
  bool keep_alnum = false;  // ASCII letters and digits unescaped
  bool blank_as_plus = false;
};
std::string EncodeKeyword(const KeywordEncoding& encoding, std::string_view gbk);

}  // namespace quorvana::recipes
