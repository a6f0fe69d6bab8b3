/*
 * Checks the per-portal tables: finding a portal by its exact name, the two keyword encoders, the
 * result-page, page-number and login addresses built from a default PortalHosts, and the lengths
 * of some default hosts. Portal wraps FindPortal so that a name not found also fails the test.
 * SearchAddressTest builds the address for a keyword with BuildSearchAddress and then asks
 * ResultPageUrl for one page of it.
 */
#include "crawl/portal_profile.h"

#include <gtest/gtest.h>

namespace quorvana {
namespace {

const PortalProfile& Portal(const char* name) {
  const PortalProfile* p = FindPortal(name);
  EXPECT_NE(p, nullptr) << name;
  return *p;
}

TEST(PortalProfileTest, LookupIsByExactText) {
  EXPECT_EQ(Portal("阿里巴巴").id, PortalId::kA);
  EXPECT_EQ(Portal("慧聪中国").id, PortalId::kB);
  EXPECT_EQ(Portal("万国商业").id, PortalId::kC);
  EXPECT_FALSE(Portal("中国制造").searchable);
  // Names are not trimmed or folded: a trailing blank, or an empty name, finds nothing.
  EXPECT_EQ(FindPortal("阿里巴巴 "), nullptr);
  EXPECT_EQ(FindPortal(""), nullptr);
}

TEST(KeywordEncoderTest, Examples) {
  EXPECT_EQ(Utf8PercentEncode("深圳 机械"), "%E6%B7%B1%E5%9C%B3%20%E6%9C%BA%E6%A2%B0");
  // Utf8PercentEncode escapes every byte, letters included ('ab' gives %61%62), and writes a blank
  // as %20; UrlFormEncode keeps ASCII letters and digits, writes a blank as '+', escapes the rest
  // including '~', and gives the Chinese text as other bytes than the UTF-8 form.
  EXPECT_EQ(UrlFormEncode("深圳 机械"), "%C9%EE%DB%DA+%BB%FA%D0%B5");
  EXPECT_EQ(Utf8PercentEncode("ab"), "%61%62");
  EXPECT_EQ(UrlFormEncode("ab09XZ"), "ab09XZ");
  EXPECT_EQ(UrlFormEncode("+%~\x01"), "%2B%25%7E%01");
  EXPECT_EQ(Utf8PercentEncode("+%"), "%2B%25");
}

struct AddressCase {
  const char* portal;
  const char* keyword;
  int page;
  const char* url;
};

class SearchAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(SearchAddressTest, ResultPageUrl) {
  const AddressCase& c = GetParam();
  PortalHosts hosts;
  const PortalProfile& portal = Portal(c.portal);
  SearchAddress address = BuildSearchAddress(portal, hosts, c.keyword);
  EXPECT_EQ(ResultPageUrl(portal, address, c.page), c.url);
}

// Portal B numbers results, not pages: e = 24 × (page − 1) + 1, so page 2 gives 25 and page 10
// gives 217. Portal A uses the UTF-8 escaping with '+' for a blank, while portal C keeps %20.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchAddressTest,
    ::testing::Values(
        AddressCase{"阿里巴巴", "深圳 机械", 1,
                    "http://s.a.example.com/company/%E6%B7%B1%E5%9C%B3+%E6%9C%BA%E6%A2%B0/1.html"},
        AddressCase{"阿里巴巴", "深圳 机械", 2,
                    "http://s.a.example.com/company/%E6%B7%B1%E5%9C%B3+%E6%9C%BA%E6%A2%B0/2.html"},
        AddressCase{"慧聪中国", "深圳 机械", 1,
                    "http://search.b.example.com/company/%C9%EE%DB%DA+%BB%FA%D0%B5.html?L=7&e=1&v=4"},
        AddressCase{"慧聪中国", "深圳 机械", 2,
                    "http://search.b.example.com/company/%C9%EE%DB%DA+%BB%FA%D0%B5.html?L=7&e=25&v=4"},
        AddressCase{"慧聪中国", "x", 10, "http://search.b.example.com/company/x.html?L=7&e=217&v=4"},
        AddressCase{"万国商业", "深圳 机械", 1,
                    "http://search.c.example.com/search_company_%E6%B7%B1%E5%9C%B3%20%E6%9C%BA%E6%A2%B0______-1.html"},
        // Empty keyword or blanks only: nothing in place of the keyword.
        AddressCase{"阿里巴巴", "   ", 1, "http://s.a.example.com/company//1.html"},
        // Inner blanks stay several; end blanks are trimmed.
        AddressCase{"阿里巴巴", " a  b ", 1, "http://s.a.example.com/company/%61++%62/1.html"},
        AddressCase{"慧聪中国", " a  b ", 1, "http://search.b.example.com/company/a++b.html?L=7&e=1&v=4"},
        AddressCase{"万国商业", " a  b ", 3,
                    "http://search.c.example.com/search_company_%61%20%20%62______-3.html"}));

TEST(PageNumberTextTest, NegativeAndPortalB) {
  EXPECT_EQ(PageNumberText(PortalId::kA, 999999), "999999");
  // The same rule is applied without bounds: page 0 gives 24 × −1 + 1 = −23, and page 1,000,000
  // gives 23,999,977; portal A's number is the page as given.
  EXPECT_EQ(PageNumberText(PortalId::kB, 0), "-23");
  EXPECT_EQ(PageNumberText(PortalId::kB, 1000000), "23999977");
}

TEST(LoginAddressTest, AllFourPortals) {
  PortalHosts hosts;
  EXPECT_EQ(LoginAddress(Portal("阿里巴巴"), hosts), "http://login.a.example.com/cp/cp1.html");
  EXPECT_EQ(LoginAddress(Portal("慧聪中国"), hosts),
            "http://b2b.b.example.com/supermarket/icompany.html");
  EXPECT_EQ(LoginAddress(Portal("万国商业"), hosts), "http://search.c.example.com/");
  EXPECT_EQ(LoginAddress(Portal("中国制造"), hosts), "http://www.d.example.com/");
}

TEST(PortalHostsTest, DefaultPrefixLengths) {
  PortalHosts hosts;
  EXPECT_EQ(("http://" + hosts.PortalACompanyHost + "/athena/").size(), 40u);
  EXPECT_EQ(("http://" + hosts.PortalAMainHost + "/company/detail/").size(), 40u);
  EXPECT_TRUE(hosts.PortalADetailHost.ends_with(".com"));
}

}  // namespace
}  // namespace quorvana
