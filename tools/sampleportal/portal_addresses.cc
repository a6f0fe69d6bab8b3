/*
 * Maps the sample portal's addresses in both directions: it builds the company links and contact
 * addresses a result page shows from the host settings, and it turns an incoming host and target
 * back into a result, contact or login request. Parsing asks each sample portal's own parser in
 * portal order, and those parsers are built from the small helpers here for numbers, queries,
 * fixed prefixes, percent-encoded keywords and subdomains. Hosts are compared after HostOnly or
 * AsciiLower brings them to lower case; targets are compared as given.
 */
#include "sampleportal/portal_addresses.h"

#include <charconv>

#include "sampleportal/sample_portal_pages.h"
#include "text/encoding.h"
#include "text/gbk_text.h"
#include "text/percent.h"

namespace quorvana::sampleportal {

namespace {

// The member code as the readers take it from the address: the first host
// label for most layouts; the query value or file name for the others.
std::string MemberCodeOf(ContactLayout layout, const std::string& address) {
  switch (layout) {
    case ContactLayout::kMemberId: {
      std::size_t at = address.find("member_id=");
      return text::TextFrom(address, at + 10 + 1);
    }
    case ContactLayout::kDetail: {
      std::size_t at = address.find("detail/contact/");
      return text::PartBefore(text::TextFrom(address, at + 15 + 1), ".");
    }
    default:
      return text::PartBefore(text::TextFrom(address, 8), ".");
  }
}

}  // namespace

std::optional<int> ParseNumber(std::string_view digits) {
  int value = 0;
  // More than 10 digits is rejected before parsing; a 10-digit value above int's range makes
  // from_chars report an error, which also gives nullopt.
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole string must be consumed: "12" gives 12, "12a" gives nullopt.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// The value of `key` in a query "a=1&b=2".
std::optional<std::string_view> QueryValue(std::string_view query, std::string_view key) {
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    // The first matching pair wins and the value is returned undecoded; for query "a=1&page=3" and
    // key "page" the result is "3", and "page=" gives an empty value.
    if (pair.size() > key.size() && pair.starts_with(key) && pair[key.size()] == '=') {
      return pair.substr(key.size() + 1);
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

// The text between `prefix` and `suffix` when `text` is exactly that.
std::optional<std::string_view> Between(std::string_view text, std::string_view prefix,
                                        std::string_view suffix) {
  // The size check keeps prefix and suffix from overlapping: Between("/s/abc.html", "/s/",
  // ".html") gives "abc", while ".html" alone with prefix "." fails.
  if (text.size() < prefix.size() + suffix.size() || !text.starts_with(prefix) ||
      !text.ends_with(suffix)) {
    return std::nullopt;
  }
  return text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
}

// "<prefix><keyword><separator><page>.html" with the keyword's UTF-8 bytes
// percent-encoded. The separator is searched from the right: an encoded
// keyword holds no "/" or "_".
std::optional<ResultRequest> ParsePercentForm(const Portal& portal, std::string_view target,
                                              std::string_view prefix, std::string_view separator,
                                              bool plus_is_blank) {
  auto inner = Between(target, prefix, ".html");
  if (!inner) return std::nullopt;
  // With separator "_" and inner "abc_2", mark is 3, the page is 2 and the keyword is "abc".
  std::size_t mark = inner->rfind(separator);
  if (mark == std::string_view::npos) return std::nullopt;
  auto page = ParseNumber(inner->substr(mark + separator.size()));
  if (!page) return std::nullopt;
  return ResultRequest{
      &portal, text::Utf8ToGbk(text::PercentDecode(inner->substr(0, mark), plus_is_blank)), *page};
}

// The first host label when `host` is "<label>.<domain>".
std::optional<std::string> SubdomainOf(std::string_view host, const std::string& domain) {
  // Only the domain is lowered; `host` is expected already lower case from HostOnly.
  std::string lower_domain = text::AsciiLower(domain);
  if (host.size() <= lower_domain.size() + 1 || !host.ends_with("." + lower_domain)) {
    return std::nullopt;
  }
  std::string_view label = host.substr(0, host.size() - lower_domain.size() - 1);
  // Exactly one label may precede the domain: with domain "example.com", "shop1.example.com" gives
  // "shop1", but "a.b.example.com" gives nullopt.
  if (label.find('.') != std::string_view::npos) return std::nullopt;
  return std::string(label);
}

std::string HostOnly(std::string_view host_header) {
  std::string host = text::AsciiLower(text::Trimmed(host_header));
  std::size_t colon = host.rfind(':');
  // A ']' marks a bracketed IPv6 literal, whose colons are part of the address, so nothing is cut
  // then; "Example.COM:8080" becomes "example.com".
  if (colon != std::string::npos && host.find(']') == std::string::npos) host.resize(colon);
  return host;
}

SplitAddress Split(std::string_view address) {
  std::string_view rest = address;
  if (rest.starts_with("http://")) rest.remove_prefix(7);
  std::size_t slash = rest.find_first_of("/?");
  std::string_view host = rest.substr(0, slash);
  std::string target = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  if (target.front() == '?') target.insert(target.begin(), '/');
  return {HostOnly(host), target};
}

std::string CompanyLink(const PortalHosts& hosts, LinkForm form, std::string_view member) {
  std::string m(member);
  switch (form) {
    case LinkForm::kShopHome:
      return "http://" + m + "." + hosts.Get("PortalAShopDomain") + "/";
    case LinkForm::kDirectory:
      return "http://" + hosts.Get("PortalACompanyHost") + "/athena/" + m + ".html";
    case LinkForm::kMainDetail:
      return "http://" + hosts.Get("PortalAMainHost") + "/company/detail/" + m + ".html";
    case LinkForm::kDetailHost:
      return "http://" + hosts.Get("PortalADetailHost") + "/company/detail/" + m + ".html";
    case LinkForm::kCardShop:
      return "http://" + m + "." + hosts.Get("PortalBShopDomain") + "/";
    case LinkForm::kCommunion:
      return "http://" + m + "." + hosts.Get("PortalCShopDomain") + "/communion.php";
  }
  // Reached only for a value outside the enumerators.
  return {};
}

std::string ContactAddress(const PortalHosts& hosts, LinkForm form, std::string_view member) {
  std::string m(member);
  switch (form) {
    case LinkForm::kShopHome:
      return CompanyLink(hosts, form, member) + "athena/contact/" + m + ".html";
    case LinkForm::kDirectory:
      return "http://" + hosts.Get("PortalACompanyHost") + "/athena/contact/" + m + ".html";
    case LinkForm::kMainDetail:
      return "http://" + hosts.Get("PortalAMainHost") +
             "/company/company_contact.htm?member_id=" + m;
    case LinkForm::kDetailHost:
      return "http://" + hosts.Get("PortalADetailHost") + "/company/detail/contact/" + m + ".html";
    case LinkForm::kCardShop:
      return "http://" + m + "." + hosts.Get("PortalBShopDomain") + "/pubinfo/businesscard.html";
    case LinkForm::kCommunion:
      // The communion page is itself the contact page, so the harvester queues the company link
      // unchanged.
      return CompanyLink(hosts, form, member);
  }
  return {};
}

ContactRequest MakeContactRequest(const Portal& portal, ContactLayout layout, std::string_view host,
                                  std::string_view target, std::string_view member) {
  std::string address = "http://" + std::string(host) + std::string(target);
  // member is lowered here, while member_code is taken from the address as written, so the two may
  // differ in case.
  return ContactRequest{&portal, layout, text::AsciiLower(member), MemberCodeOf(layout, address)};
}

std::optional<ResultRequest> ParseResultRequest(const PortalHosts& hosts, std::string_view host,
                                                std::string_view target) {
  for (const SamplePortalPages* pages : SamplePortals()) {
    if (host == text::AsciiLower(hosts.Get(pages->portal.search->host_key))) {
      // The first portal whose search host matches decides alone; if its parser rejects the
      // target, no later portal is tried.
      return pages->parse_result(target);
    }
  }
  return std::nullopt;
}

std::optional<ContactRequest> ParseContactRequest(const PortalHosts& hosts, std::string_view host,
                                                  std::string_view target) {
  for (const SamplePortalPages* pages : SamplePortals()) {
    // Unlike result pages, every portal's contact parser is tried in order and the first request
    // any of them returns wins.
    if (auto request = pages->parse_contact(hosts, host, target)) return request;
  }
  return std::nullopt;
}

const Portal* ParseLoginRequest(const PortalHosts& hosts, std::string_view host,
                                std::string_view target) {
  for (const Portal* portal : Portals()) {
    // Each portal's login address is split the same way as an incoming request, so host case and
    // port do not affect the match.
    SplitAddress login = Split(LoginAddress(*portal, hosts));
    if (host == login.host && target == login.target) return portal;
  }
  return nullptr;
}

}  // namespace quorvana::sampleportal
