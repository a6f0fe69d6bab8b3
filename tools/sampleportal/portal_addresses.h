// Every address the sample portal answers, in both directions.
//
// Which host and which address form belongs to which portal is the portal's
// own (sample_portal_pages.h); this file goes through them in portal order.
//
// Result pages: the search addresses the program builds, parsed back into
// (portal, keyword, page). Company links: the forms a result page lists a
// company by, and the contact address the program's harvester makes of each.
// Contact pages: a contact address parsed back into its layout and member.
// Hosts are compared in lower case (browsers send them so); paths and
// queries byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "portals/portal_hosts.h"
#include "portals/portal_profile.h"
#include "sampleportal/contact_pages.h"

namespace quorvana::sampleportal {

enum class LinkForm {
  kShopHome,    // "阿里巴巴" http://<member>.<shop domain>/
  kDirectory,   // "阿里巴巴" http://<company host>/athena/<member>.html
  kMainDetail,  // "阿里巴巴" http://<main host>/company/detail/<member>.html
  kDetailHost,  // "阿里巴巴" http://<detail host>/company/detail/<member>.html
  kCardShop,    // "慧聪中国" http://<member>.<shop domain>/
  kCommunion,   // "万国商业" http://<member>.<shop domain>/communion.php
};

std::string CompanyLink(const PortalHosts& hosts, LinkForm form, std::string_view member);
// The contact address the harvester queues for CompanyLink(form, member).
std::string ContactAddress(const PortalHosts& hosts, LinkForm form, std::string_view member);

struct ResultRequest {
  const Portal* portal;
  std::string keyword;  // GBK
  int page;
};

// `host` lower case without port; `target` the raw path and query.
std::optional<ResultRequest> ParseResultRequest(const PortalHosts& hosts, std::string_view host,
                                                std::string_view target);

struct ContactRequest {
  const Portal* portal;
  ContactLayout layout;
  std::string member;       // the company's code, lower case
  std::string member_code;  // what the reader takes from the address
};

std::optional<ContactRequest> ParseContactRequest(const PortalHosts& hosts, std::string_view host,
                                                  std::string_view target);

// The portal whose Login opens http://<host><target>, if any.
const Portal* ParseLoginRequest(const PortalHosts& hosts, std::string_view host,
                                std::string_view target);

// "http://host/path?query" -> host (lower case, no port) and target.
struct SplitAddress {
  std::string host;
  std::string target;
};
SplitAddress Split(std::string_view address);

// Host header value -> lower case, any ":port" removed.
std::string HostOnly(std::string_view host_header);

// Pieces for the portals' own address parsers (sample_portal_*.cc).

// A page number of at most 10 digits.
std::optional<int> ParseNumber(std::string_view digits);
// The value of `key` in a query "a=1&b=2".
std::optional<std::string_view> QueryValue(std::string_view query, std::string_view key);
// The text between `prefix` and `suffix` when `text` is exactly that.
std::optional<std::string_view> Between(std::string_view text, std::string_view prefix,
                                        std::string_view suffix);
// "<prefix><keyword><separator><page>.html" with the keyword's UTF-8 bytes
// percent-encoded.
std::optional<ResultRequest> ParsePercentForm(const Portal& portal, std::string_view target,
                                              std::string_view prefix, std::string_view separator,
                                              bool plus_is_blank);
// The first host label when `host` is "<label>.<domain>".
std::optional<std::string> SubdomainOf(std::string_view host, const std::string& domain);
// The request for a contact page at http://<host><target>.
ContactRequest MakeContactRequest(const Portal& portal, ContactLayout layout, std::string_view host,
                                  std::string_view target, std::string_view member);

}  // namespace quorvana::sampleportal
