#include "extract/link_harvester.h"

#include <gtest/gtest.h>

#include <vector>

#include "io/error.h"
#include "support/fake_page_host.h"

namespace quorvana {
namespace {

using Links = std::vector<std::string>;

const char kResultPage[] = "http://s.example.com/result/1.html";

// The queue after harvesting a result page that holds `links`.
Links Harvest(PortalId portal, const Links& links, const PortalHosts& hosts = {}) {
  testing::FakePageHost host;
  host.AddPage(kResultPage, {.links = links});
  host.Navigate(kResultPage);
  LinkQueue queue;
  queue.AddUnique("http://left.over/from/the/last/page");
  HarvestLinks(portal, hosts, host, queue);
  return queue.Entries();
}

struct HarvestCase {
  const char* name;
  PortalId portal;
  Links links;
  Links queued;
};

void PrintTo(const HarvestCase& c, std::ostream* os) { *os << c.name; }

class HarvestRulesTest : public ::testing::TestWithParam<HarvestCase> {};

TEST_P(HarvestRulesTest, QueuesContactAddresses) {
  const HarvestCase& c = GetParam();
  EXPECT_EQ(Harvest(c.portal, c.links), c.queued);
}

// Default hosts: shop.a.example.com, company.a-dir.example.com (prefix of 40
// bytes), www.a.example.com (40), detail.a.example.com, b2b.b.example.com,
// shop.c.example.com.
INSTANTIATE_TEST_SUITE_P(
    Portals, HarvestRulesTest,
    ::testing::Values(
        HarvestCase{"NoLinks", PortalId::kA, {}, {}},
        HarvestCase{"AShopHome",
                    PortalId::kA,
                    {"http://acme.shop.a.example.com/", "http://acme.shop.a.example.com"},
                    {"http://acme.shop.a.example.com/athena/contact/acme.html",
                     "http://acme.shop.a.example.comathena/contact/acme.html"}},
        HarvestCase{"AShopPagesAndForeignLinksIgnored",
                    PortalId::kA,
                    {"http://acme.shop.a.example.com/offer/1.html", "http://elsewhere.example.net/",
                     "javascript:void(0)", ""},
                    {}},
        // The member part is taken from byte 8 whatever the scheme.
        HarvestCase{"ASecureSchemeShiftsTheMemberPart",
                    PortalId::kA,
                    {"https://acme.shop.a.example.com/"},
                    {"https://acme.shop.a.example.com/athena/contact//acme.html"}},
        HarvestCase{"ADirectoryPage",
                    PortalId::kA,
                    {"http://company.a-dir.example.com/athena/acme88.html",
                     "http://company.a-dir.example.com/athena/contact/acme88.html",
                     "http://company.a-dir.example.com/athena/offerlist/acme88.html"},
                    {"http://company.a-dir.example.com/athena/contact/acme88.html"}},
        HarvestCase{"ADirectoryPageWithoutDot",
                    PortalId::kA,
                    {"http://company.a-dir.example.com/athena/acme"},
                    {"http://company.a-dir.example.com/athena/contact/.html"}},
        HarvestCase{"AMainHostDetail",
                    PortalId::kA,
                    {"http://www.a.example.com/company/detail/acme.html",
                     "http://www.a.example.com/company/detail/intro/zeta.html",
                     "http://www.a.example.com/company/detail/contact/acme.html",
                     "http://www.a.example.com/company/detail/"},
                    {"http://www.a.example.com/company/company_contact.htm?member_id=acme",
                     "http://www.a.example.com/company/company_contact.htm?member_id="}},
        HarvestCase{"ADetailHost",
                    PortalId::kA,
                    {"http://detail.a.example.com/company/detail/acme.html",
                     "http://detail.a.example.com/company/detail/contact/zeta.html"},
                    {"http://detail.a.example.com/company/detail/contact/acme.html"}},
        // Tests are byte-exact: another letter case matches no rule.
        HarvestCase{"ACaseMattersInTheTests",
                    PortalId::kA,
                    {"http://www.a.example.com/Company/Detail/acme.html",
                     "HTTP://detail.a.example.com/company/detail/acme.html"},
                    {}},
        // ...but not in the queue's duplicate check: the first form stays.
        HarvestCase{"ADuplicatesDifferingInCase",
                    PortalId::kA,
                    {"http://acme.shop.a.example.com/", "http://zeta.shop.a.example.com/",
                     "http://ACME.shop.a.example.com/"},
                    {"http://acme.shop.a.example.com/athena/contact/acme.html",
                     "http://zeta.shop.a.example.com/athena/contact/zeta.html"}},
        HarvestCase{"BShop",
                    PortalId::kB,
                    {"http://acme.b2b.b.example.com/", "http://acme.b2b.b.example.com/products/",
                     "http://zeta.b2b.b.example.com/Products/"},
                    {"http://acme.b2b.b.example.com/pubinfo/businesscard.html",
                     "http://zeta.b2b.b.example.com/pubinfo/businesscard.html"}},
        HarvestCase{
            "BExcluded",
            PortalId::kB,
            {"http://acme.b2b.b.example.com/news/1.html", "http://allies.b2b.b.example.com/x",
             "http://info.b2b.b.example.com/", "http://my.b2b.b.example.com/",
             "http://active.b2b.b.example.com/", "http://acme.b2b.b.example.com"},
            {}},
        HarvestCase{"BSecureScheme",
                    PortalId::kB,
                    {"https://acme.b2b.b.example.com/"},
                    {"http:///acme.b2b.b.example.com/pubinfo/businesscard.html"}},
        HarvestCase{"CCommunionPagesAsTheyAre",
                    PortalId::kC,
                    {"http://acme.shop.c.example.com/communion.php?id=7",
                     "http://acme.shop.c.example.com/communion.php?page=x.html",
                     "http://acme.shop.c.example.com/index.php",
                     "http://ACME.shop.c.example.com/communion.php?ID=7"},
                    {"http://acme.shop.c.example.com/communion.php?id=7"}},
        // A portal's rules never queue another portal's links.
        HarvestCase{"OtherPortalsLinksIgnored",
                    PortalId::kC,
                    {"http://acme.shop.a.example.com/", "http://acme.b2b.b.example.com/"},
                    {}}),
    [](const ::testing::TestParamInfo<HarvestCase>& info) { return info.param.name; });

TEST(HarvestLinksTest, MainHostRuleQueuesNothingForADetailIntroLink) {
  EXPECT_EQ(Harvest(PortalId::kA, {"http://www.a.example.com/company/detail/intro/zeta.html"}),
            Links{});
}

// The copy position follows the configured prefixes, so other host lengths
// keep giving whole member names.
TEST(HarvestLinksTest, OtherHostLengthsMoveTheCopyPosition) {
  PortalHosts hosts;
  hosts.PortalACompanyHost = "dir.example.org";
  hosts.PortalAMainHost = "main.portal-a.example.net";
  EXPECT_EQ(Harvest(PortalId::kA,
                    {"http://dir.example.org/athena/acme.html",
                     "http://main.portal-a.example.net/company/detail/zeta.html"},
                    hosts),
            (Links{"http://dir.example.org/athena/contact/acme.html",
                   "http://main.portal-a.example.net/company/company_contact.htm?member_id=zeta"}));
}

TEST(HarvestLinksTest, PageWithoutLinkListThrowsAndLeavesTheQueueEmpty) {
  testing::FakePageHost host;
  host.AddPage(kResultPage, {.has_body = false});
  host.Navigate(kResultPage);
  LinkQueue queue;
  queue.AddUnique("http://left.over/");
  EXPECT_THROW(HarvestLinks(PortalId::kA, {}, host, queue), Error);
  EXPECT_EQ(queue.Count(), 0);
}

// A document whose link list breaks off part way.
class BrokenLinksHost final : public PageHost {
 public:
  BrokenLinksHost(Links links, int count) : links_(std::move(links)), count_(count) {}
  void Navigate(const std::string&) override {}
  bool HasDocument() override { return true; }
  bool IsDocumentComplete() const override { return true; }
  void ClearDocumentComplete() override {}
  std::string BodyText() override { return {}; }
  int LinkCount() override { return count_; }
  std::string LinkAt(int index) override {
    if (index >= static_cast<int>(links_.size())) throw Error("The document has no link");
    return links_[static_cast<std::size_t>(index)];
  }

 private:
  Links links_;
  int count_;
};

TEST(HarvestLinksTest, FailurePartWayKeepsWhatWasQueued) {
  BrokenLinksHost host({"http://acme.b2b.b.example.com/", "http://zeta.b2b.b.example.com/"}, 5);
  LinkQueue queue;
  EXPECT_THROW(HarvestLinks(PortalId::kB, {}, host, queue), Error);
  EXPECT_EQ(queue.Entries(), (Links{"http://acme.b2b.b.example.com/pubinfo/businesscard.html",
                                    "http://zeta.b2b.b.example.com/pubinfo/businesscard.html"}));
}

}  // namespace
}  // namespace quorvana
