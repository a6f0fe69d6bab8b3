// Portal: everything the program knows of one B2B portal, as data.
//
// One description per portal, each a recipe file (portals/recipes/*.json,
// compiled in, or a user's file in the data folder's "portals/"), turned into
// this value by the recipe engine and listed once in portal_registry.cc; the
// window, the CLI, "portals.conf" and the sample portal all read that list. A
// description holds the display name, the host names it reads from
// "portals.conf" with their defaults, how a keyword and a page number become a
// result-page address, the login page, the rules that turn result-page links
// into contact-page addresses, and the reader of its contact pages, and the
// texts by which a page it sends to a fast visitor instead of the one asked for
// (a captcha, a slider, "too many visits") is known. A portal without a search
// rule is login-only.
//
// The rules see texts only (links, body lines, addresses), never the browser:
// the crawl controller hands them what the page host holds.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/company_record.h"
#include "text/gbk_text.h"

namespace quorvana {

class LinkQueue;
class PortalHosts;

// One "portals.conf" key of a portal.
struct HostSetting {
  std::string key;            // as written in the file
  std::string default_value;  // empty for an alias
  // Another key of the same portal that this one sets and reads (an old
  // name kept for files that use it); empty for a key of its own.
  std::string alias_of = {};
  // A value must end in this ("" for no demand): a rule depends on it.
  std::string required_ending = {};
};

// SearchBase = "http://" + host + path_before_keyword + encoded keyword +
// path_after_keyword; CurrentUrl = SearchBase + page text + suffix.
struct SearchRule {
  std::string host_key;
  std::function<std::string(std::string_view trimmed_gbk)> encode_keyword;
  std::string path_before_keyword;
  std::string path_after_keyword;
  std::function<long long(int page)> page_number;  // the number written for page p
  std::string suffix;
};

// The page Login opens: "http://" + host + path.
struct LoginRule {
  std::string host_key;
  std::string path;
};

// The link rules of one harvest: applied to every link in page order, they may
// rewrite `work_line` in place (later rules see the rewritten text) and queue
// it. Built once per harvest from the hosts, since a page may hold 100,000
// links.
using LinkRules = std::function<void(std::string& work_line, LinkQueue& queue)>;

struct Portal {
  std::string name;  // the display name, GBK: what the portal box shows
  std::vector<HostSetting> host_settings;
  std::optional<SearchRule> search;  // none: login only
  LoginRule login;
  // Searchable portals only.
  std::function<LinkRules(const PortalHosts& hosts)> make_link_rules = {};
  // The record of a contact page (its body text as lines, and the address
  // the crawl sent the browser to) when it holds enough to be worth a row.
  std::function<std::optional<CompanyRecord>(const text::PageLines& lines,
                                             const std::string& current_url)>
      read_contact = {};
  // The "portals.conf" key that replaces `block_markers` ("a|b|c"); empty for
  // a portal without search pages.
  std::string block_markers_key = {};
  // GBK texts of the portal's verification pages: a page that gives nothing
  // to read and carries one of them asks for a human, not for the next page.
  std::vector<std::string> block_markers = {};
  // Where the description came from: "built-in" or the recipe file's path.
  std::string source = {};
  // Some contact rules need the rendered page (a CSS selector, the HTML or a
  // meta tag): reading body text alone, they give nothing.
  bool needs_rendered_page = false;

  bool Searchable() const { return search.has_value(); }
};

}  // namespace quorvana
