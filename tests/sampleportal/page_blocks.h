// What a browser's innerText makes of the sample portal's text pages,
// without a browser: the text of each <div class="l"> block, unescaped.
// The pages hold nothing else in their body, so this is the whole body text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "results/company_record.h"
#include "sampleportal/sample_portal.h"
#include "text/encoding.h"

namespace quorvana::sampleportal {

inline std::string Unescape(std::string_view html) {
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
  std::string out;
  for (std::size_t i = 0; i < html.size(); ++i) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      if (html.substr(i).starts_with(entity)) {
        out.push_back(c);
        i += entity.size() - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(html[i]);
  }
  return out;
}

inline std::vector<std::string> BlocksOf(std::string_view html) {
  static constexpr std::string_view kOpen = "<div class=\"l\">";
  std::vector<std::string> blocks;
  for (std::size_t at = html.find(kOpen); at != std::string_view::npos; at = html.find(kOpen, at)) {
    at += kOpen.size();
    std::size_t end = html.find("</div>", at);
    blocks.push_back(Unescape(html.substr(at, end - at)));
  }
  return blocks;
}

// The blocks as innerText joins them.
inline std::string BodyTextOf(std::string_view html) {
  std::string body;
  for (const std::string& block : BlocksOf(html)) body += block + "\n";
  return body;
}

// A row as readable UTF-8 for failure messages; "(no row)" for none.
inline std::string Describe(const std::optional<CompanyRecord>& record) {
  return record ? text::GbkToUtf8(AutosaveLine(*record)) : "(no row)";
}

}  // namespace quorvana::sampleportal
