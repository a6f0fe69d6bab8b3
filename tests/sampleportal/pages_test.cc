// The sample portal's pages: GBK documents, addresses that parse back, the
// hosts it answers, and the request log's line format.
#include <gtest/gtest.h>

#include "page_blocks.h"
#include "portals/portal_registry.h"
#include "sampleportal/html_page.h"
#include "sampleportal/portal_addresses.h"
#include "sampleportal/request_log.h"
#include "sampleportal/sample_portal.h"
#include "text/encoding.h"
#include "text/gbk_literal.h"
#include "text/gbk_text.h"

namespace quorvana::sampleportal {
namespace {

using namespace text::literals;

// Dereferences FindPortal's result directly, so the registry must hold this name.
const Portal& TestPortalA() { return *FindPortal("阿里巴巴"_gbk); }

std::vector<const Portal*> SearchablePortals() {
  std::vector<const Portal*> portals;
  for (const Portal* portal : Portals()) {
    if (portal->Searchable()) portals.push_back(portal);
  }
  return portals;
}

// Built once on first use with default hosts and settings, and shared by every test here through a
// const reference.
const SamplePortal& Sample() {
  static const SamplePortal portal{PortalHosts(), PortalSettings()};
  return portal;
}

// Converted to UTF-8 without a replacement character: the bytes are GBK.
void ExpectGbkPage(const std::string& body) {
  EXPECT_NE(body.find("<meta charset=\"gbk\">"), std::string::npos);
  EXPECT_EQ(text::GbkToUtf8(body).find("\xEF\xBF\xBD"), std::string::npos);
}

TEST(ResultAddressTest, ParsesBackToKeywordAndPage) {
  // Covers ASCII keywords with the URL-special '+', '%' and '&', doubled inner spaces, leading and
  // trailing spaces, and the empty string.
  const std::string keywords[] = {"深圳 机械"_gbk,  "abc",         "a+b%c&d",
                                  "五金  模具"_gbk, "  阀门 "_gbk, ""};
  PortalHosts hosts;
  for (const Portal* id : SearchablePortals()) {
    const Portal& profile = *id;
    for (const std::string& keyword : keywords) {
      SearchAddress search = BuildSearchAddress(profile, hosts, keyword);
      // Page 10 lies past the last page, yet its address must still parse back to 10.
      for (int page : {1, 2, 10}) {
        std::string url = ResultPageUrl(profile, search, page);
        SplitAddress split = Split(url);
        auto request = ParseResultRequest(hosts, split.host, split.target);
        ASSERT_TRUE(request) << url;
        EXPECT_EQ(request->portal, id) << url;
        // Only the ends are trimmed, so an inner double space must survive the round trip.
        EXPECT_EQ(request->keyword, std::string(text::Trimmed(keyword))) << url;
        EXPECT_EQ(request->page, page) << url;
      }
    }
  }
}

// Near misses of the result-page addresses, including bare roots and a result-style path on the
// main host. None of them may parse as a result request.
TEST(ResultAddressTest, OtherAddressesAreNoResultPages) {
  PortalHosts hosts;
  struct Case {
    std::string host;
    std::string target;
  } cases[] = {
      {hosts.Get("PortalASearchHost"), "/company/abc/x.html"},
      {hosts.Get("PortalASearchHost"), "/"},
      {hosts.Get("PortalBSearchHost"), "/company/abc.html?L=7&v=4"},
      {hosts.Get("PortalCSearchHost"), "/search_company_abc-1.html"},
      {hosts.Get("PortalCSearchHost"), "/"},
      {hosts.Get("PortalAMainHost"), "/company/abc/1.html"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ParseResultRequest(hosts, c.host, c.target)) << c.host << c.target;
  }
}

// Host matching must tolerate a ":8080" port and upper-case letters. Unknown hosts and paths
// answer 404, yet still as a GBK page with a known text.
TEST(SamplePortalTest, EveryAnswerIsAGbkPage) {
  PortalHosts hosts;
  struct Case {
    std::string host;
    std::string target;
    int status;
    std::string shows;  // a text the page must hold
  } cases[] = {
      {hosts.Get("PortalASearchHost") + ":8080",
       "/company/%E6%B7%B1%E5%9C%B3+%E6%9C%BA%E6%A2%B0/1.html", 200, "深圳 机械"_gbk},
      {hosts.Get("PortalBSearchHost"), "/company/%C9%EE%DB%DA+%BB%FA%D0%B5.html?L=7&e=25&v=4", 200,
       "深圳 机械 第2页"_gbk},
      {"SEARCH.C.Example.COM", "/search_company_%E4%BA%94%E9%87%91______-9.html", 200,
       "没有找到"_gbk},
      {hosts.Get("PortalALoginHost"), "/cp/cp1.html", 200, "阿里巴巴 会员登录"_gbk},
      {hosts.Get("PortalBLoginHost"), "/supermarket/icompany.html", 200, "慧聪中国 会员登录"_gbk},
      {hosts.Get("PortalCSearchHost"), "/", 200, "万国商业 会员登录"_gbk},
      {hosts.Get("PortalDLoginHost"), "/", 200, "中国制造 会员登录"_gbk},
      {"q1.b2b.b.example.com", "/pubinfo/businesscard.html", 200, "商铺名片"_gbk},
      {"unknown.example.org", "/", 404, "没有这个页面"_gbk},
      {hosts.Get("PortalAMainHost"), "/favicon.ico", 404, "没有这个页面"_gbk},
  };
  for (const Case& c : cases) {
    Reply reply = Sample().Serve(c.host, c.target);
    EXPECT_EQ(reply.status, c.status) << c.host << c.target;
    EXPECT_NE(reply.body.find(c.shows), std::string::npos) << c.host << c.target;
    ExpectGbkPage(reply.body);
  }
}

// Pages are a pure function of the seed and the request. The same request gives identical bytes,
// and seed 7 gives different ones.
TEST(SamplePortalTest, SameRequestSamePageAndSeedsDiffer) {
  const std::string target = "/company/%E4%BA%94%E9%87%91/2.html";
  Reply first = Sample().Serve(PortalHosts().Get("PortalASearchHost"), target);
  EXPECT_EQ(first.body, Sample().Serve(PortalHosts().Get("PortalASearchHost"), target).body);
  SamplePortal other(PortalHosts(), PortalSettings{.seed = 7});
  EXPECT_NE(first.body, other.Serve(PortalHosts().Get("PortalASearchHost"), target).body);
}

// With 4 companies per page and last_page 2, page 2 is full, while page 3 and page 0 are empty
// rather than errors.
TEST(SamplePortalTest, ResultPagesPastTheLastListNoCompanies) {
  PortalSettings settings{.companies_per_page = 4, .last_page = 2};
  for (const Portal* each : SearchablePortals()) {
    const Portal& id = *each;
    EXPECT_EQ(BuildResultPage(PortalHosts(), settings, id, "阀门"_gbk, 2).listings.size(), 4u);
    EXPECT_TRUE(BuildResultPage(PortalHosts(), settings, id, "阀门"_gbk, 3).listings.empty());
    EXPECT_TRUE(BuildResultPage(PortalHosts(), settings, id, "阀门"_gbk, 0).listings.empty());
  }
}

TEST(SamplePortalTest, ResultPageHtmlHoldsItsLinksInOrder) {
  for (const Portal* each : SearchablePortals()) {
    const Portal& id = *each;
    ResultPage page = Sample().ResultPageFor(id, "深圳 机械"_gbk, 1);
    std::size_t at = 0;
    for (const std::string& link : page.links) {
      // Each search starts where the previous match was found, so the links must appear in the
      // HTML in the same order as page.links, each HTML-escaped.
      at = page.html.find("href=\"" + HtmlEscape(link) + "\"", at);
      ASSERT_NE(at, std::string::npos) << link;
    }
  }
}

TEST(ContactPagesTest, HtmlBlocksAreExactlyTheTextLines) {
  Company company = MakeCompany(kDefaultSeed, TestPortalA(), "q0000000");
  // The '&', '<' and '>' force escaping on output. BlocksOf must unescape them back to the exact
  // line text.
  company.website = "http://www.a&b.example.com/?x=<1>";  // escaping round trip
  for (ContactLayout layout :
       {ContactLayout::kShop, ContactLayout::kMemberId, ContactLayout::kDetail,
        ContactLayout::kBusinessCard, ContactLayout::kCommunion}) {
    for (int variant = 0; variant < VariantCount(layout); ++variant) {
      ContactPage page = BuildContactPage(layout, variant, company, "q0000000");
      std::string html = TextLinesPage(page.title, page.lines);
      ExpectGbkPage(html);
      EXPECT_EQ(BlocksOf(html), page.lines) << static_cast<int>(layout) << "/" << variant;
    }
  }
}

TEST(RequestLogTest, LineFormat) {
  struct Case {
    std::string host;
    std::string target;
    std::string line;
  } cases[] = {
      {"s.a.example.com", "/company/%E4%BA%94/1.html",
       "1765432100123 s.a.example.com /company/%E4%BA%94/1.html"},
      {"search.b.example.com", "/company/x.html?L=7&e=1&v=4",
       "1765432100123 search.b.example.com /company/x.html?L=7&e=1&v=4"},
      {"", "/a b", "1765432100123 - /a%20b"},
  };
  for (const Case& c : cases) {
    // A line is the number, the host and the target, separated by single spaces. An empty host is
    // written as "-", a space in the target becomes "%20", and query strings pass through
    // unchanged.
    EXPECT_EQ(RequestLogLine(1765432100123, c.host, c.target), c.line);
  }
}

}  // namespace
}  // namespace quorvana::sampleportal
