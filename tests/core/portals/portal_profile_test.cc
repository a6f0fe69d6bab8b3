/*
 * Checks the portal table and the address builders built on it. FindPortal matches a name's exact
 * text against the fixed order of Portals(). BuildSearchAddress splits a keyword's result URL into
 * a base and a suffix for each portal. ResultPageUrl then joins those with the page text from
 * PageNumberText. The expected URLs use the default PortalHosts, so changing a default host
 * changes them.
 */
#include "portals/portal_profile.h"

#include <gtest/gtest.h>

#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using namespace text::literals;

// Looks a portal up by name and records a failure, naming it, when no portal has that name.
const Portal& Named(const std::string& name) {
  const Portal* p = FindPortal(name);
  EXPECT_NE(p, nullptr) << name;
  return *p;
}

TEST(PortalProfileTest, LookupIsByExactTextInPortalOrder) {
  std::vector<std::string> names;
  for (const Portal* portal : Portals()) names.push_back(portal->name);
  EXPECT_EQ(names, (std::vector<std::string>{"阿里巴巴"_gbk, "慧聪中国"_gbk, "万国商业"_gbk,
                                             "中国制造"_gbk}));
  // Each portal's own name finds that same object, so no two portals share a name.
  for (const Portal* portal : Portals()) EXPECT_EQ(FindPortal(portal->name), portal);
  EXPECT_TRUE(Named("万国商业"_gbk).Searchable());
  EXPECT_FALSE(Named("中国制造"_gbk).Searchable());
  // No trimming takes place: a trailing blank, or an empty name, matches no portal.
  EXPECT_EQ(FindPortal("阿里巴巴 "_gbk), nullptr);
  EXPECT_EQ(FindPortal(""), nullptr);
}

// The login-only portal has no pages to read: a harvest or a read there
// must do nothing rather than crash.
TEST(PortalProfileTest, LoginOnlyPortalHasNoSearchAddress) {
  const Portal& portal = Named("中国制造"_gbk);
  // The login-only portal gives an empty base and suffix for any keyword.
  SearchAddress address = BuildSearchAddress(portal, PortalHosts(), "x");
  EXPECT_EQ(address.base, "");
  EXPECT_EQ(address.suffix, "");
}

TEST(KeywordEncoderTest, Examples) {
  // A space becomes "%20" here but "+" in UrlFormEncode. Utf8PercentEncode encodes even ASCII
  // letters, while UrlFormEncode keeps letters and digits and encodes "~".
  EXPECT_EQ(Utf8PercentEncode("深圳 机械"_gbk), "%E6%B7%B1%E5%9C%B3%20%E6%9C%BA%E6%A2%B0");
  EXPECT_EQ(UrlFormEncode("深圳 机械"_gbk), "%C9%EE%DB%DA+%BB%FA%D0%B5");
  EXPECT_EQ(Utf8PercentEncode("ab"), "%61%62");
  EXPECT_EQ(UrlFormEncode("ab09XZ"), "ab09XZ");
  EXPECT_EQ(UrlFormEncode("+%~\x01"), "%2B%25%7E%01");
  EXPECT_EQ(Utf8PercentEncode("+%"), "%2B%25");
}

// page is the result page number as passed to ResultPageUrl, starting at 1.
struct AddressCase {
  std::string portal;
  std::string keyword;
  int page;
  const char* url;
};

class SearchAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(SearchAddressTest, ResultPageUrl) {
  const AddressCase& c = GetParam();
  PortalHosts hosts;
  const Portal& portal = Named(c.portal);
  SearchAddress address = BuildSearchAddress(portal, hosts, c.keyword);
  EXPECT_EQ(ResultPageUrl(portal, address, c.page), c.url);
}

// The first portal encodes words as Utf8PercentEncode does, but writes each blank as "+". The
// third uses Utf8PercentEncode throughout, with "%20" for each blank. The second passes a start
// index, not the page, in "e=".
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchAddressTest,
    ::testing::Values(
        AddressCase{"阿里巴巴"_gbk, "深圳 机械"_gbk, 1,
                    "http://s.a.example.com/company/%E6%B7%B1%E5%9C%B3+%E6%9C%BA%E6%A2%B0/1.html"},
        AddressCase{"阿里巴巴"_gbk, "深圳 机械"_gbk, 2,
                    "http://s.a.example.com/company/%E6%B7%B1%E5%9C%B3+%E6%9C%BA%E6%A2%B0/2.html"},
        AddressCase{
            "慧聪中国"_gbk, "深圳 机械"_gbk, 1,
            "http://search.b.example.com/company/%C9%EE%DB%DA+%BB%FA%D0%B5.html?L=7&e=1&v=4"},
        AddressCase{
            "慧聪中国"_gbk, "深圳 机械"_gbk, 2,
            "http://search.b.example.com/company/%C9%EE%DB%DA+%BB%FA%D0%B5.html?L=7&e=25&v=4"},
        AddressCase{"慧聪中国"_gbk, "x", 10,
                    "http://search.b.example.com/company/x.html?L=7&e=217&v=4"},
        AddressCase{"万国商业"_gbk, "深圳 机械"_gbk, 1,
                    "http://search.c.example.com/"
                    "search_company_%E6%B7%B1%E5%9C%B3%20%E6%9C%BA%E6%A2%B0______-1.html"},
        // Empty keyword or blanks only: nothing in place of the keyword.
        AddressCase{"阿里巴巴"_gbk, "   ", 1, "http://s.a.example.com/company//1.html"},
        // Inner blanks stay several; end blanks are trimmed.
        AddressCase{"阿里巴巴"_gbk, " a  b ", 1, "http://s.a.example.com/company/%61++%62/1.html"},
        AddressCase{"慧聪中国"_gbk, " a  b ", 1,
                    "http://search.b.example.com/company/a++b.html?L=7&e=1&v=4"},
        AddressCase{"万国商业"_gbk, " a  b ", 3,
                    "http://search.c.example.com/search_company_%61%20%20%62______-3.html"}));

// For the second portal the text is 24 × (page − 1) + 1. Page 0 gives -23, and 1000000 gives
// 23999977. The first portal writes the page number as it is.
TEST(PageNumberTextTest, NegativeAndPortalB) {
  EXPECT_EQ(PageNumberText(Named("阿里巴巴"_gbk), 999999), "999999");
  EXPECT_EQ(PageNumberText(Named("慧聪中国"_gbk), 0), "-23");
  EXPECT_EQ(PageNumberText(Named("慧聪中国"_gbk), 1000000), "23999977");
}

// With default hosts, the third portal's login address is the root of its search host.
TEST(LoginAddressTest, AllFourPortals) {
  PortalHosts hosts;
  EXPECT_EQ(LoginAddress(Named("阿里巴巴"_gbk), hosts), "http://login.a.example.com/cp/cp1.html");
  EXPECT_EQ(LoginAddress(Named("慧聪中国"_gbk), hosts),
            "http://b2b.b.example.com/supermarket/icompany.html");
  EXPECT_EQ(LoginAddress(Named("万国商业"_gbk), hosts), "http://search.c.example.com/");
  EXPECT_EQ(LoginAddress(Named("中国制造"_gbk), hosts), "http://www.d.example.com/");
}

// With the default hosts, both prefixes are exactly 40 characters long. A default host of a
// different length breaks this test.
TEST(PortalHostsTest, DefaultPrefixLengths) {
  PortalHosts hosts;
  EXPECT_EQ(("http://" + hosts.Get("PortalACompanyHost") + "/athena/").size(), 40u);
  EXPECT_EQ(("http://" + hosts.Get("PortalAMainHost") + "/company/detail/").size(), 40u);
  EXPECT_TRUE(hosts.Get("PortalADetailHost").ends_with(".com"));
}

}  // namespace
}  // namespace quorvana
