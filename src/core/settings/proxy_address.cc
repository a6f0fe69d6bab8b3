#include "settings/proxy_address.h"

#include "io/error.h"
#include "text/gbk_text.h"
#include "text/percent.h"

namespace quorvana {

namespace {

// The URL as an error message may show it: a password never appears.
std::string Masked(std::string_view url) {
  std::string shown(url);
  const std::size_t start = shown.find("://");
  const std::size_t at = shown.rfind('@');
  if (start == std::string::npos || at == std::string::npos || at < start) return shown;
  const std::size_t colon = shown.find(':', start + 3);
  if (colon != std::string::npos && colon < at) shown.replace(colon + 1, at - colon - 1, "***");
  return shown;
}

[[noreturn]] void Refuse(std::string_view url, const std::string& why) {
  throw Error("bad proxy '" + Masked(url) + "': " + why +
              " (use http://[user:password@]host:port or socks5://[user:password@]host:port)");
}

// A login may carry "@", ":" or "/" only percent-encoded.
std::string DecodeLogin(std::string_view url, std::string_view part) {
  std::optional<std::string> decoded = text::PercentDecodeStrict(part);
  if (!decoded) Refuse(url, "a bad %-escape in the login");
  return std::move(*decoded);
}

}  // namespace

std::string ProxyAddress::DisplayText() const {
  const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return shown + ":" + std::to_string(port);
}

ProxyAddress ParseProxyAddress(std::string_view url) {
  ProxyAddress proxy;
  const std::size_t colon = url.find("://");
  if (colon == std::string_view::npos) Refuse(url, "no scheme");
  const std::string scheme = text::AsciiLower(url.substr(0, colon));
  if (scheme == "http") {
    proxy.scheme = ProxyAddress::Scheme::kHttp;
  } else if (scheme == "socks5") {
    proxy.scheme = ProxyAddress::Scheme::kSocks5;
  } else {
    Refuse(url, "the scheme must be http or socks5");
  }
  std::string_view rest = url.substr(colon + 3);
  if (rest.ends_with('/')) rest.remove_suffix(1);
  if (rest.find_first_of("/?# \t\r\n") != std::string_view::npos) {
    Refuse(url, "nothing may follow host:port");
  }
  // The last "@" ends the login: a password may not hold a bare "@", but a
  // host never does.
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
    const std::string_view login = rest.substr(0, at);
    const std::size_t split = login.find(':');
    proxy.user = DecodeLogin(url, login.substr(0, split));
    if (split != std::string_view::npos) proxy.password = DecodeLogin(url, login.substr(split + 1));
    if (proxy.user.empty()) Refuse(url, "an empty user name");
    rest = rest.substr(at + 1);
  }
  std::string_view port_text;
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ':') {
      Refuse(url, "no port");
    }
    proxy.host = std::string(rest.substr(1, close - 1));
    port_text = rest.substr(close + 2);
  } else {
    const std::size_t split = rest.rfind(':');
    if (split == std::string_view::npos) Refuse(url, "no port");
    proxy.host = std::string(rest.substr(0, split));
    if (proxy.host.find(':') != std::string::npos) Refuse(url, "an IPv6 host needs [brackets]");
    port_text = rest.substr(split + 1);
  }
  if (proxy.host.empty()) Refuse(url, "no host");
  // The host goes into the browser's switches and the status bar as it is.
  for (char c : proxy.host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == '_' || c == ':';
    if (!ok) Refuse(url, "the host may hold only letters, digits, \".\", \"-\" and \"_\"");
  }
  if (port_text.empty() || port_text.size() > 5 ||
      port_text.find_first_not_of("0123456789") != std::string_view::npos) {
    Refuse(url, "the port must be a number from 1 to 65535");
  }
  proxy.port = std::stoi(std::string(port_text));
  if (proxy.port < 1 || proxy.port > 65535) {
    Refuse(url, "the port must be a number from 1 to 65535");
  }
  return proxy;
}

}  // namespace quorvana
