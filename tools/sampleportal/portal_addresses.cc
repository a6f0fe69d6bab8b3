#include "sampleportal/portal_addresses.h"

#include <charconv>

#include "text/encoding.h"
#include "text/gbk_text.h"

namespace quorvana::sampleportal {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// %XX to its byte, "+" to a blank when asked; a stray "%" stays as it is.
std::string PercentDecode(std::string_view encoded, bool plus_is_blank) {
  std::string out;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    char c = encoded[i];
    if (c == '%' && i + 2 < encoded.size() && HexValue(encoded[i + 1]) >= 0 &&
        HexValue(encoded[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(encoded[i + 1]) * 16 + HexValue(encoded[i + 2])));
      i += 2;
    } else if (c == '+' && plus_is_blank) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::optional<int> ParseNumber(std::string_view digits) {
  int value = 0;
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// The value of `key` in a query "a=1&b=2".
std::optional<std::string_view> QueryValue(std::string_view query, std::string_view key) {
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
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
  if (text.size() < prefix.size() + suffix.size() || !text.starts_with(prefix) ||
      !text.ends_with(suffix)) {
    return std::nullopt;
  }
  return text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
}

// "<prefix><keyword><separator><page>.html" with the keyword's UTF-8 bytes
// percent-encoded. The separator is searched from the right: an encoded
// keyword holds no "/" or "_".
std::optional<ResultRequest> ParsePercentForm(PortalId portal, std::string_view target,
                                              std::string_view prefix, std::string_view separator,
                                              bool plus_is_blank) {
  auto inner = Between(target, prefix, ".html");
  if (!inner) return std::nullopt;
  std::size_t mark = inner->rfind(separator);
  if (mark == std::string_view::npos) return std::nullopt;
  auto page = ParseNumber(inner->substr(mark + separator.size()));
  if (!page) return std::nullopt;
  return ResultRequest{
      portal, text::Utf8ToGbk(PercentDecode(inner->substr(0, mark), plus_is_blank)), *page};
}

// The first host label when `host` is "<label>.<domain>".
std::optional<std::string> SubdomainOf(std::string_view host, const std::string& domain) {
  std::string lower_domain = text::AsciiLower(domain);
  if (host.size() <= lower_domain.size() + 1 || !host.ends_with("." + lower_domain)) {
    return std::nullopt;
  }
  std::string_view label = host.substr(0, host.size() - lower_domain.size() - 1);
  if (label.find('.') != std::string_view::npos) return std::nullopt;
  return std::string(label);
}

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

std::string HostOnly(std::string_view host_header) {
  std::string host = text::AsciiLower(text::Trimmed(host_header));
  std::size_t colon = host.rfind(':');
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
      return "http://" + m + "." + hosts.PortalAShopDomain + "/";
    case LinkForm::kDirectory:
      return "http://" + hosts.PortalACompanyHost + "/athena/" + m + ".html";
    case LinkForm::kMainDetail:
      return "http://" + hosts.PortalAMainHost + "/company/detail/" + m + ".html";
    case LinkForm::kDetailHost:
      return "http://" + hosts.PortalADetailHost + "/company/detail/" + m + ".html";
    case LinkForm::kCardShop:
      return "http://" + m + "." + hosts.PortalBShopDomain + "/";
    case LinkForm::kCommunion:
      return "http://" + m + "." + hosts.PortalCShopDomain + "/communion.php";
  }
  return {};
}

std::string ContactAddress(const PortalHosts& hosts, LinkForm form, std::string_view member) {
  std::string m(member);
  switch (form) {
    case LinkForm::kShopHome:
      return CompanyLink(hosts, form, member) + "athena/contact/" + m + ".html";
    case LinkForm::kDirectory:
      return "http://" + hosts.PortalACompanyHost + "/athena/contact/" + m + ".html";
    case LinkForm::kMainDetail:
      return "http://" + hosts.PortalAMainHost + "/company/company_contact.htm?member_id=" + m;
    case LinkForm::kDetailHost:
      return "http://" + hosts.PortalADetailHost + "/company/detail/contact/" + m + ".html";
    case LinkForm::kCardShop:
      return "http://" + m + "." + hosts.PortalBShopDomain + "/pubinfo/businesscard.html";
    case LinkForm::kCommunion:
      return CompanyLink(hosts, form, member);
  }
  return {};
}

std::optional<ResultRequest> ParseResultRequest(const PortalHosts& hosts, std::string_view host,
                                                std::string_view target) {
  if (host == text::AsciiLower(hosts.PortalASearchHost)) {
    // /company/<keyword>/<page>.html, the keyword's blanks as "+"
    return ParsePercentForm(PortalId::kA, target, "/company/", "/", true);
  }
  if (host == text::AsciiLower(hosts.PortalBSearchHost)) {
    // /company/<keyword>.html?L=7&e=<24p-23>&v=4, the keyword form-encoded GBK
    if (!target.starts_with("/company/")) return std::nullopt;
    std::size_t dot = target.find(".html?");
    if (dot == std::string_view::npos) return std::nullopt;
    auto first = QueryValue(target.substr(dot + 6), "e");
    auto position = first ? ParseNumber(*first) : std::nullopt;
    if (!position) return std::nullopt;
    int page = *position >= 1 ? (*position + 23) / 24 : 0;
    return ResultRequest{PortalId::kB, PercentDecode(target.substr(9, dot - 9), true), page};
  }
  if (host == text::AsciiLower(hosts.PortalCSearchHost)) {
    // /search_company_<keyword>______-<page>.html
    return ParsePercentForm(PortalId::kC, target, "/search_company_", "______-", false);
  }
  return std::nullopt;
}

std::optional<ContactRequest> ParseContactRequest(const PortalHosts& hosts, std::string_view host,
                                                  std::string_view target) {
  std::string address = "http://" + std::string(host) + std::string(target);
  auto make = [&](PortalId portal, ContactLayout layout, std::string_view member) {
    return ContactRequest{portal, layout, text::AsciiLower(member), MemberCodeOf(layout, address)};
  };
  auto athena = Between(target, "/athena/contact/", ".html");
  if (athena && (host == text::AsciiLower(hosts.PortalACompanyHost) ||
                 SubdomainOf(host, hosts.PortalAShopDomain))) {
    return make(PortalId::kA, ContactLayout::kShop, *athena);
  }
  if (host == text::AsciiLower(hosts.PortalAMainHost) &&
      target.starts_with("/company/company_contact.htm?")) {
    auto member = QueryValue(target.substr(29), "member_id");
    if (member) return make(PortalId::kA, ContactLayout::kMemberId, *member);
  }
  auto detail = Between(target, "/company/detail/contact/", ".html");
  if (detail && host == text::AsciiLower(hosts.PortalADetailHost)) {
    return make(PortalId::kA, ContactLayout::kDetail, *detail);
  }
  if (auto member = SubdomainOf(host, hosts.PortalBShopDomain);
      member && target == "/pubinfo/businesscard.html") {
    return make(PortalId::kB, ContactLayout::kBusinessCard, *member);
  }
  if (auto member = SubdomainOf(host, hosts.PortalCShopDomain);
      member && (target == "/communion.php" || target.starts_with("/communion.php?"))) {
    return make(PortalId::kC, ContactLayout::kCommunion, *member);
  }
  return std::nullopt;
}

std::optional<PortalId> ParseLoginRequest(const PortalHosts& hosts, std::string_view host,
                                          std::string_view target) {
  struct Login {
    PortalId portal;
    const std::string& host;
    std::string_view target;
  };
  const Login logins[] = {
      {PortalId::kA, hosts.PortalALoginHost, "/cp/cp1.html"},
      {PortalId::kB, hosts.PortalBLoginHost(), "/supermarket/icompany.html"},
      {PortalId::kC, hosts.PortalCSearchHost, "/"},
      {PortalId::kD, hosts.PortalDLoginHost, "/"},
  };
  for (const Login& login : logins) {
    if (host == text::AsciiLower(login.host) && target == login.target) return login.portal;
  }
  return std::nullopt;
}

}  // namespace quorvana::sampleportal
