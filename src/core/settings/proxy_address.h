// ProxyAddress: the proxy a crawl's browser goes through, read from a URL
// such as "http://host:port", "http://user:pass@host:port" or
// "socks5://host:port".
//
// Parsed in the core so that the options file, the window and the command
// line refuse a bad address the same way, before any crawl starts. The
// password is kept for the browser only: DisplayText never shows it.
#pragma once

#include <string>
#include <string_view>

namespace quorvana {

struct ProxyAddress {
  enum class Scheme { kHttp, kSocks5 };

  Scheme scheme = Scheme::kHttp;
  std::string host;  // without brackets for an IPv6 address
  int port = 0;
  std::string user;      // percent-decoded; empty: no login
  std::string password;  // percent-decoded

  // "host:port" ("[::1]:port" for IPv6), for the status bar and the log.
  std::string DisplayText() const;
};

// Throws Error (ASCII message naming what is wrong) for anything but
// http:// or socks5:// with a host, a port 1..65535 and nothing after it
// but an optional "/".
ProxyAddress ParseProxyAddress(std::string_view url);

}  // namespace quorvana
