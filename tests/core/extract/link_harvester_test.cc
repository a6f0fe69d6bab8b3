/*
 * These tests turn result-page links into contact-page addresses in a LinkQueue. HarvestLinks
 * applies the portal's rules, with hosts from PortalHosts where set, and rewrites each matching
 * link into that member's contact address. Links from other hosts or other portals are dropped. A
 * portal with rules clears the queue before it queues anything, and a portal without rules leaves
 * the queue as it was. Rule tests match bytes exactly, but the queue's duplicate check ignores
 * letter case and keeps the first form it saw. LinkHarvest does the same job one link at a time,
 * through Add.
 */
#include "extract/link_harvester.h"

#include <gtest/gtest.h>

#include <vector>

#include "portals/portal_registry.h"
#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using namespace text::literals;
using Links = std::vector<std::string>;

// The portals are looked up by their GBK names and dereferenced, so the registry must hold all
// three.
const Portal& TestPortalA() { return *FindPortal("阿里巴巴"_gbk); }
const Portal& TestPortalB() { return *FindPortal("慧聪中国"_gbk); }
const Portal& TestPortalC() { return *FindPortal("万国商业"_gbk); }

// The queue after harvesting a result page that holds `links`.
Links Harvest(const Portal& portal, const Links& links, const PortalHosts& hosts = {}) {
  LinkQueue queue;
  // No expected list holds this entry, which shows that a harvest with rules clears the queue
  // first.
  queue.AddUnique("http://left.over/from/the/last/page");
  HarvestLinks(portal, hosts, links, queue);
  // Entries lists the queued addresses in the order they were added.
  return queue.Entries();
}

// Each case lists the links found on one page and the exact queue expected after the harvest.
struct HarvestCase {
  const char* name;
  const Portal* portal;
  Links links;
  Links queued;
};

// gtest prints only the case name when a parameter fails, instead of both vectors.
void PrintTo(const HarvestCase& c, std::ostream* os) { *os << c.name; }

class HarvestRulesTest : public ::testing::TestWithParam<HarvestCase> {};

TEST_P(HarvestRulesTest, QueuesContactAddresses) {
  const HarvestCase& c = GetParam();
  // Each case runs with default hosts, since Harvest's hosts argument is left empty here.
  EXPECT_EQ(Harvest(*c.portal, c.links), c.queued);
}

// Default hosts: shop.a.example.com, company.a-dir.example.com (prefix of 40
// bytes), www.a.example.com (40), detail.a.example.com, b2b.b.example.com,
// shop.c.example.com.
INSTANTIATE_TEST_SUITE_P(
    Portals, HarvestRulesTest,
    ::testing::Values(
        HarvestCase{"NoLinks", &TestPortalA(), {}, {}},
        HarvestCase{"AShopHome",
                    &TestPortalA(),
                    {"http://acme.shop.a.example.com/", "http://acme.shop.a.example.com"},
                    {"http://acme.shop.a.example.com/athena/contact/acme.html",
                     "http://acme.shop.a.example.comathena/contact/acme.html"}},
        HarvestCase{"AShopPagesAndForeignLinksIgnored",
                    &TestPortalA(),
                    {"http://acme.shop.a.example.com/offer/1.html", "http://elsewhere.example.net/",
                     "javascript:void(0)", ""},
                    {}},
        // The member part is taken from byte 8 whatever the scheme.
        HarvestCase{"ASecureSchemeShiftsTheMemberPart",
                    &TestPortalA(),
                    {"https://acme.shop.a.example.com/"},
                    {"https://acme.shop.a.example.com/athena/contact//acme.html"}},
        HarvestCase{"ADirectoryPage",
                    &TestPortalA(),
                    {"http://company.a-dir.example.com/athena/acme88.html",
                     "http://company.a-dir.example.com/athena/contact/acme88.html",
                     "http://company.a-dir.example.com/athena/offerlist/acme88.html"},
                    {"http://company.a-dir.example.com/athena/contact/acme88.html"}},
        HarvestCase{"ADirectoryPageWithoutDot",
                    &TestPortalA(),
                    {"http://company.a-dir.example.com/athena/acme"},
                    {"http://company.a-dir.example.com/athena/contact/.html"}},
        HarvestCase{"AMainHostDetail",
                    &TestPortalA(),
                    {"http://www.a.example.com/company/detail/acme.html",
                     "http://www.a.example.com/company/detail/intro/zeta.html",
                     "http://www.a.example.com/company/detail/contact/acme.html",
                     "http://www.a.example.com/company/detail/"},
                    {"http://www.a.example.com/company/company_contact.htm?member_id=acme",
                     "http://www.a.example.com/company/company_contact.htm?member_id="}},
        HarvestCase{"ADetailHost",
                    &TestPortalA(),
                    {"http://detail.a.example.com/company/detail/acme.html",
                     "http://detail.a.example.com/company/detail/contact/zeta.html"},
                    {"http://detail.a.example.com/company/detail/contact/acme.html"}},
        // Tests are byte-exact: another letter case matches no rule.
        HarvestCase{"ACaseMattersInTheTests",
                    &TestPortalA(),
                    {"http://www.a.example.com/Company/Detail/acme.html",
                     "HTTP://detail.a.example.com/company/detail/acme.html"},
                    {}},
        // ...but not in the queue's duplicate check: the first form stays.
        HarvestCase{"ADuplicatesDifferingInCase",
                    &TestPortalA(),
                    {"http://acme.shop.a.example.com/", "http://zeta.shop.a.example.com/",
                     "http://ACME.shop.a.example.com/"},
                    {"http://acme.shop.a.example.com/athena/contact/acme.html",
                     "http://zeta.shop.a.example.com/athena/contact/zeta.html"}},
        HarvestCase{"BShop",
                    &TestPortalB(),
                    {"http://acme.b2b.b.example.com/", "http://acme.b2b.b.example.com/products/",
                     "http://zeta.b2b.b.example.com/Products/"},
                    {"http://acme.b2b.b.example.com/pubinfo/businesscard.html",
                     "http://zeta.b2b.b.example.com/pubinfo/businesscard.html"}},
        HarvestCase{
            "BExcluded",
            &TestPortalB(),
            {"http://acme.b2b.b.example.com/news/1.html", "http://allies.b2b.b.example.com/x",
             "http://info.b2b.b.example.com/", "http://my.b2b.b.example.com/",
             "http://active.b2b.b.example.com/", "http://acme.b2b.b.example.com"},
            {}},
        HarvestCase{"BSecureScheme",
                    &TestPortalB(),
                    {"https://acme.b2b.b.example.com/"},
                    {"http:///acme.b2b.b.example.com/pubinfo/businesscard.html"}},
        HarvestCase{"CCommunionPagesAsTheyAre",
                    &TestPortalC(),
                    {"http://acme.shop.c.example.com/communion.php?id=7",
                     "http://acme.shop.c.example.com/communion.php?page=x.html",
                     "http://acme.shop.c.example.com/index.php",
                     "http://ACME.shop.c.example.com/communion.php?ID=7"},
                    {"http://acme.shop.c.example.com/communion.php?id=7"}},
        // A portal's rules never queue another portal's links.
        HarvestCase{"OtherPortalsLinksIgnored",
                    &TestPortalC(),
                    {"http://acme.shop.a.example.com/", "http://acme.b2b.b.example.com/"},
                    {}}),
    [](const ::testing::TestParamInfo<HarvestCase>& info) { return info.param.name; });

// Checks the intro link on its own. In "AMainHostDetail" a bare "detail/" link queues "member_id="
// with an empty member, yet this link queues nothing.
TEST(HarvestLinksTest, MainHostRuleQueuesNothingForADetailIntroLink) {
  EXPECT_EQ(Harvest(TestPortalA(), {"http://www.a.example.com/company/detail/intro/zeta.html"}),
            Links{});
}

// The copy position follows the configured prefixes, so other host lengths
// keep giving whole member names.
TEST(HarvestLinksTest, OtherHostLengthsMoveTheCopyPosition) {
  PortalHosts hosts;
  hosts.Set("PortalACompanyHost", "dir.example.org");
  hosts.Set("PortalAMainHost", "main.portal-a.example.net");
  EXPECT_EQ(Harvest(TestPortalA(),
                    {"http://dir.example.org/athena/acme.html",
                     "http://main.portal-a.example.net/company/detail/zeta.html"},
                    hosts),
            (Links{"http://dir.example.org/athena/contact/acme.html",
                   "http://main.portal-a.example.net/company/company_contact.htm?member_id=zeta"}));
}

// The login-only portal has no link rules: nothing queued, the queue kept.
TEST(HarvestLinksTest, LoginOnlyPortalQueuesNothing) {
  LinkQueue queue;
  queue.AddUnique("http://left.over/");
  // The empty braces are default PortalHosts. The portal-B link would match portal B's rules, but
  // the login-only portal has none.
  HarvestLinks(*FindPortal("中国制造"_gbk), {}, Links{"http://acme.b2b.b.example.com/"}, queue);
  // The leftover entry stays, so a portal without rules never clears the queue.
  EXPECT_EQ(queue.Entries(), Links{"http://left.over/"});
}

// Fed one by one, a harvest keeps what it has queued whenever the caller
// stops feeding it.
TEST(LinkHarvestTest, QueuesAsLinksArrive) {
  LinkQueue queue;
  queue.AddUnique("http://left.over/");
  // Constructing LinkHarvest clears the queue at once, before any link arrives.
  LinkHarvest harvest(TestPortalB(), {}, queue);
  // The count is zero here, before any Add.
  EXPECT_EQ(queue.Count(), 0);
  // Each Add queues its contact address at once, so stopping after any link keeps what is queued.
  harvest.Add("http://acme.b2b.b.example.com/");
  EXPECT_EQ(queue.Entries(), Links{"http://acme.b2b.b.example.com/pubinfo/businesscard.html"});
}

}  // namespace
}  // namespace quorvana
