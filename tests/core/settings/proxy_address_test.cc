// Proxy URLs: the forms accepted, what is read from them, and the forms
// refused before any crawl starts.
#include "settings/proxy_address.h"

#include <gtest/gtest.h>

#include <string>

#include "io/error.h"

namespace quorvana {
namespace {

TEST(ProxyAddressTest, AcceptedForms) {
  using Scheme = ProxyAddress::Scheme;
  const struct {
    const char* url;
    Scheme scheme;
    const char* host;
    int port;
    const char* user;
    const char* password;
    const char* shown;
  } cases[] = {
      {"http://proxy.test:3128", Scheme::kHttp, "proxy.test", 3128, "", "", "proxy.test:3128"},
      {"HTTP://proxy.test:3128/", Scheme::kHttp, "proxy.test", 3128, "", "", "proxy.test:3128"},
      {"socks5://127.0.0.1:1080", Scheme::kSocks5, "127.0.0.1", 1080, "", "", "127.0.0.1:1080"},
      {"http://user:secret@h:8080", Scheme::kHttp, "h", 8080, "user", "secret", "h:8080"},
      {"http://u%40x:p%3Aw@h:1", Scheme::kHttp, "h", 1, "u@x", "p:w", "h:1"},
      {"http://u:p@ss@h:1", Scheme::kHttp, "h", 1, "u", "p@ss", "h:1"},
      {"socks5://[::1]:65535", Scheme::kSocks5, "::1", 65535, "", "", "[::1]:65535"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const ProxyAddress proxy = ParseProxyAddress(c.url);
    EXPECT_EQ(proxy.scheme, c.scheme);
    EXPECT_EQ(proxy.host, c.host);
    EXPECT_EQ(proxy.port, c.port);
    EXPECT_EQ(proxy.user, c.user);
    EXPECT_EQ(proxy.password, c.password);
    // Never the password.
    EXPECT_EQ(proxy.DisplayText(), c.shown);
  }
}

TEST(ProxyAddressTest, RefusedForms) {
  for (const char* url :
       {"", "proxy.test:3128", "https://h:1", "socks4://h:1", "http://h", "http://h:", "http://:80",
        "http://h:0", "http://h:65536", "http://h:80x", "http://h:80/path", "http://@h:1",
        "http://u:%zz@h:1", "http://u:%4@h:1", "http://::1:80", "http://h:80 extra",
        "http://h\"x:80", "http://h,EXCLUDE:80"}) {
    EXPECT_THROW(ParseProxyAddress(url), Error) << url;
  }
}

TEST(ProxyAddressTest, ARefusalNeverShowsThePassword) {
  try {
    ParseProxyAddress("http://crawler:s3cret@proxy.test");
    FAIL() << "accepted a proxy without a port";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
    EXPECT_NE(message.find("'http://crawler:***@proxy.test': no port"), std::string::npos)
        << message;
  }
}

}  // namespace
}  // namespace quorvana
