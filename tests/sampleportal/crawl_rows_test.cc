// The sample portal against the program's own harvester and readers: the
// links of every result page harvest into exactly the contact addresses the
// server serves, and reading those pages gives exactly the expected rows.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "extract/contact_reader.h"
#include "extract/link_harvester.h"
#include "page_blocks.h"
#include "portals/portal_registry.h"
#include "sampleportal/portal_addresses.h"
#include "sampleportal/sample_portal.h"
#include "text/gbk_literal.h"
#include "text/gbk_text.h"

namespace quorvana::sampleportal {
namespace {

using namespace text::literals;

// Each of these dereferences FindPortal's result directly, so it needs the registry to hold a
// portal under that GBK-encoded name.
const Portal& TestPortalA() { return *FindPortal("阿里巴巴"_gbk); }
const Portal& TestPortalB() { return *FindPortal("慧聪中国"_gbk); }
const Portal& TestPortalC() { return *FindPortal("万国商业"_gbk); }

// Keeps only the portals whose Searchable() is true, in registry order. The harvest and read tests
// loop over this list.
std::vector<const Portal*> SearchablePortals() {
  std::vector<const Portal*> portals;
  for (const Portal* portal : Portals()) {
    if (portal->Searchable()) portals.push_back(portal);
  }
  return portals;
}

// GBK keywords: a two-word keyword with an inner space, a plain ASCII one and a single word. Every
// test crosses them with every searchable portal.
const std::string kKeywords[] = {"深圳 机械"_gbk, "abc", "五金"_gbk};
constexpr int kPages = 4;  // one past the default last page

// A browser hands links over resolved, host names in lower case.
std::string AsBrowserResolves(const std::string& link) {
  std::size_t host_end = link.find('/', 7);
  return text::AsciiLower(link.substr(0, host_end)) + link.substr(host_end);
}

// Runs the program's own harvester into a fresh LinkQueue and returns the entries in queue order,
// so callers compare order as well as content.
std::vector<std::string> Harvest(const Portal& portal, const PortalHosts& hosts,
                                 const std::vector<std::string>& links) {
  LinkQueue queue;
  HarvestLinks(portal, hosts, links, queue);
  return queue.Entries();
}

// Builds the harvest the tests expect from the listings in page order. A listing is dropped when
// its address equals an earlier one ignoring ASCII case, and the first spelling seen is kept.
std::vector<std::string> QueuedAddresses(const ResultPage& page) {
  std::vector<std::string> addresses;
  std::set<std::string> seen;
  for (const Listing& listing : page.listings) {
    if (seen.insert(text::AsciiLower(listing.contact_address)).second) {
      addresses.push_back(listing.contact_address);
    }
  }
  return addresses;
}

// For every searchable portal, keyword and page, harvesting the links as served must equal
// QueuedAddresses. So must harvesting them after AsBrowserResolves. Each expected address must
// then answer 200 from Serve and map back to a contact page through ContactPageAt.
void ExpectHarvestGivesServedAddresses(const SamplePortal& portal) {
  for (const Portal* each : SearchablePortals()) {
    const Portal& id = *each;
    for (const std::string& keyword : kKeywords) {
      // Going up to kPages includes a page past the last one. Its listings are empty, so its links
      // must harvest into nothing.
      for (int page_number = 1; page_number <= kPages; ++page_number) {
        ResultPage page = portal.ResultPageFor(id, keyword, page_number);
        std::vector<std::string> expected = QueuedAddresses(page);
        // The keyword is GBK, so it is converted to UTF-8 for the failure message.
        EXPECT_EQ(Harvest(id, portal.hosts(), page.links), expected)
            << text::GbkToUtf8(keyword) << " page " << page_number;
        std::vector<std::string> resolved;
        for (const std::string& link : page.links) resolved.push_back(AsBrowserResolves(link));
        EXPECT_EQ(Harvest(id, portal.hosts(), resolved), expected);
        for (const std::string& address : expected) {
          SplitAddress split = Split(address);
          EXPECT_EQ(portal.Serve(split.host, split.target).status, 200) << address;
          EXPECT_TRUE(portal.ContactPageAt(address)) << address;
        }
      }
    }
  }
}

TEST(SamplePortalHarvestTest, ResultLinksHarvestIntoServedContactAddresses) {
  ExpectHarvestGivesServedAddresses(SamplePortal(PortalHosts(), PortalSettings()));
}

TEST(SamplePortalHarvestTest, OtherHostsFromTheConfigurationWork) {
  PortalHosts hosts;
  hosts.Set("PortalASearchHost", "s.alpha.test");
  hosts.Set("PortalAShopDomain", "shops.alpha.test");
  hosts.Set("PortalACompanyHost", "company.alpha-dir.test");
  hosts.Set("PortalAMainHost", "main.alpha.test");
  hosts.Set("PortalADetailHost", "detail.alpha.com");
  hosts.Set("PortalBShopDomain", "shop.beta.test");  // no "b2b." label
  hosts.Set("PortalCShopDomain", "members.gamma.test");
  // Both the portal's answers and the harvester's acceptance must follow the hosts set above,
  // under a seed other than the default.
  ExpectHarvestGivesServedAddresses(SamplePortal(hosts, PortalSettings{.seed = 99}));
}

TEST(SamplePortalHarvestTest, DefaultPagesShowEveryLinkFormWithEveryVariant) {
  SamplePortal portal{PortalHosts(), PortalSettings()};
  struct Case {
    const Portal* portal;
    // For the first portal, 4 link forms each seen with 4 page variants make 16 distinct pairs.
    // The other two portals expect 5 and 4.
    std::size_t pairs;  // link forms x page variants
  } cases[] = {{&TestPortalA(), 4 * 4}, {&TestPortalB(), 5}, {&TestPortalC(), 4}};
  for (const Case& c : cases) {
    std::set<std::pair<LinkForm, int>> seen;
    // Covers every page up to the portal's own last_page with the keyword "abc".
    for (int page_number = 1; page_number <= portal.settings().last_page; ++page_number) {
      ResultPage page = portal.ResultPageFor(*c.portal, "abc", page_number);
      // Links the harvester must skip outnumber the companies.
      EXPECT_GT(page.links.size(), 3 * page.listings.size());
      for (const Listing& listing : page.listings) {
        auto request = ParseContactRequest(portal.hosts(), Split(listing.contact_address).host,
                                           Split(listing.contact_address).target);
        ASSERT_TRUE(request) << listing.contact_address;
        // The variant comes back from the member string: VariantDigit(member) modulo the
        // VariantCount of the layout parsed from the contact address. The set's size therefore
        // counts distinct (form, variant) pairs reached.
        seen.insert({listing.form, VariantDigit(listing.member) % VariantCount(request->layout)});
      }
    }
    EXPECT_EQ(seen.size(), c.pairs) << PortalIndex(*c.portal);
  }
}

// Fetches the address from the sample portal and reduces the reply HTML to innerText-like text
// with BodyTextOf. It then runs the program's contact reader on that text, giving nullopt when the
// reader finds no row.
std::optional<CompanyRecord> ReadServedPage(const SamplePortal& portal, const Portal& id,
                                            const std::string& address) {
  SplitAddress split = Split(address);
  Reply reply = portal.Serve(split.host, split.target);
  return ReadContactText(id, BodyTextOf(reply.body), address);
}

TEST(SamplePortalReadTest, EveryVariantReadsAsExpected) {
  SamplePortal portal{PortalHosts(), PortalSettings()};
  struct Case {
    const Portal* portal;
    LinkForm form;
    ContactLayout layout;
  } cases[] = {
      {&TestPortalA(), LinkForm::kShopHome, ContactLayout::kShop},
      {&TestPortalA(), LinkForm::kDirectory, ContactLayout::kShop},
      {&TestPortalA(), LinkForm::kMainDetail, ContactLayout::kMemberId},
      {&TestPortalA(), LinkForm::kDetailHost, ContactLayout::kDetail},
      {&TestPortalB(), LinkForm::kCardShop, ContactLayout::kBusinessCard},
      {&TestPortalC(), LinkForm::kCommunion, ContactLayout::kCommunion},
  };
  // Each case pairs a link form with the contact layout that form's pages use. Every variant of
  // that layout is built and read once.
  for (const Case& c : cases) {
    int rows = 0;
    int variants = VariantCount(c.layout);
    for (int variant = 0; variant < variants; ++variant) {
      // Only the last argument changes from pass to pass, so each pass asks for the member whose
      // page shows that variant.
      std::string member = MakeMember(kDefaultSeed, *c.portal, "abc", 1, 0, variant);
      std::string address = ContactAddress(portal.hosts(), c.form, member);
      auto page = portal.ContactPageAt(address);
      ASSERT_TRUE(page) << address;
      // Counts the variants whose page carries an expected row. Read and expectation are compared
      // through Describe, so a missing row must match "(no row)" on both sides.
      rows += page->expected ? 1 : 0;
      EXPECT_EQ(Describe(ReadServedPage(portal, *c.portal, address)), Describe(page->expected))
          << address;
    }
    // Some variants give a row, at least one does not.
    EXPECT_GT(rows, 0) << static_cast<int>(c.layout);
    EXPECT_LT(rows, variants) << static_cast<int>(c.layout);
  }
}

TEST(SamplePortalReadTest, CrawlOfServedPagesGivesExpectedRows) {
  // Three seeds, so the match cannot depend on one generated data set.
  for (std::uint64_t seed : {kDefaultSeed, std::uint64_t{1}, std::uint64_t{4242}}) {
    SamplePortal portal(PortalHosts(), PortalSettings{.seed = seed});
    for (const Portal* each : SearchablePortals()) {
      const Portal& id = *each;
      for (const std::string& keyword : kKeywords) {
        std::vector<std::string> read;
        for (int page_number = 1; page_number <= kPages; ++page_number) {
          ResultPage page = portal.ResultPageFor(id, keyword, page_number);
          // Rows are collected in crawl order: page by page, and within a page in harvest order.
          // ExpectedRows must list them in that same order for the vectors to match.
          for (const std::string& address : Harvest(id, portal.hosts(), page.links)) {
            auto row = ReadServedPage(portal, id, address);
            if (row) read.push_back(Describe(row));
          }
        }
        std::vector<std::string> expected;
        for (const CompanyRecord& row : portal.ExpectedRows(id, keyword, 1, kPages)) {
          expected.push_back(Describe(row));
        }
        // Guards against an empty expectation that would let an empty crawl pass.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(read, expected) << "seed " << seed << " " << text::GbkToUtf8(keyword);
      }
    }
  }
}

TEST(SamplePortalReadTest, ExpectedRowsTrimTheKeywordAndFollowPages) {
  SamplePortal portal{PortalHosts(), PortalSettings()};
  // The padded keyword must give the same rows as the trimmed one. Pages 1..2 must equal page 1's
  // rows, then page 2's, in that order.
  auto both = portal.ExpectedRows(TestPortalB(), " 五金 "_gbk, 1, 2);
  auto first = portal.ExpectedRows(TestPortalB(), "五金"_gbk, 1, 1);
  auto second = portal.ExpectedRows(TestPortalB(), "五金"_gbk, 2, 2);
  ASSERT_EQ(both.size(), first.size() + second.size());
  EXPECT_TRUE(std::equal(first.begin(), first.end(), both.begin()));
  // Pages 4 to 9 all lie past the default last page, so the range yields no rows at all.
  EXPECT_TRUE(portal.ExpectedRows(TestPortalB(), "五金"_gbk, 4, 9).empty());
}

// The shared companies a crawl of pages 1..last reads, by company: the
// contact address and the row as the program's reader takes it.
struct SharedRead {
  // The contact address the row was read from.
  std::string address;
  // What ReadServedPage returned for that address.
  CompanyRecord row;
};
// Crawls the listings of pages 1..last and keeps only members whose first character is 's'. Each
// one's served page is read and the result is keyed by company. A company met twice fails the
// emplace check, and the map orders entries by company key.
std::map<std::string, SharedRead> SharedReads(const SamplePortal& portal, const Portal& id,
                                              const std::string& keyword, int last) {
  std::map<std::string, SharedRead> reads;
  for (int page_number = 1; page_number <= last; ++page_number) {
    for (const Listing& listing : portal.ResultPageFor(id, keyword, page_number).listings) {
      if (listing.member.front() != 's') continue;
      auto row = ReadServedPage(portal, id, listing.contact_address);
      EXPECT_TRUE(row) << listing.contact_address;
      if (!row) continue;
      // Two characters after the "s" name the company.
      std::string company = listing.member.substr(1, 2);
      EXPECT_TRUE(reads.emplace(company, SharedRead{listing.contact_address, *row}).second)
          << "listed twice in one crawl: " << company;
    }
  }
  return reads;
}

// What the directory's merge relies on: under another keyword the same
// contact page; on another portal another page with the same name, most
// with a number in common (one without shows that a name alone is no match).
TEST(SamplePortalSharedTest, SharedCompaniesAcrossKeywordsAndPortals) {
  SamplePortal portal{PortalHosts(), PortalSettings()};
  const int last = portal.settings().last_page;
  std::map<std::string, SharedRead> first_portal;
  for (const Portal* each : SearchablePortals()) {
    // The first keyword's crawl is the reference that the other keywords and portals are compared
    // against.
    auto reads = SharedReads(portal, *each, kKeywords[0], last);
    // The end-to-end crawls read two pages: a shared company among them.
    EXPECT_FALSE(SharedReads(portal, *each, kKeywords[0], 2).empty()) << PortalIndex(*each);
    for (const std::string& keyword : {kKeywords[1], kKeywords[2]}) {
      auto other = SharedReads(portal, *each, keyword, last);
      // Same count first: the lookups below use operator[], which inserts an empty entry for a
      // missing company. Such a company shows up as an address mismatch rather than a crash.
      ASSERT_EQ(other.size(), reads.size()) << text::GbkToUtf8(keyword);
      for (const auto& [company, read] : reads) {
        EXPECT_EQ(other[company].address, read.address) << text::GbkToUtf8(keyword);
        EXPECT_EQ(Describe(other[company].row), Describe(read.row));
      }
    }
    // The first searchable portal becomes the reference. Later portals are compared against it
    // only, not against each other.
    if (first_portal.empty()) {
      first_portal = reads;
      continue;
    }
    int common = 0;
    int with_number = 0;
    for (const auto& [company, read] : reads) {
      auto before = first_portal.find(company);
      if (before == first_portal.end()) continue;
      ++common;
      const CompanyRecord& a = before->second.row;
      const CompanyRecord& b = read.row;
      // A company listed on two portals must have a different contact page and member code on
      // each, but the same name.
      EXPECT_NE(before->second.address, read.address);
      EXPECT_NE(a.member_code, b.member_code);
      EXPECT_EQ(a.company_name, b.company_name);
      // An empty number never counts as shared, so two rows that both lack a phone do not match.
      auto same = [](const std::string& x, const std::string& y) {
        return !x.empty() && text::Trimmed(x) == text::Trimmed(y);
      };
      if (same(a.phone, b.phone) || same(a.mobile, b.mobile) || same(a.fax, b.fax)) ++with_number;
    }
    EXPECT_GT(with_number, 0) << PortalIndex(*each);
    // At least last - 1 companies must appear on both portals; a last page of 3 requires 2.
    EXPECT_GE(common, last - 1) << PortalIndex(*each);
  }
}

}  // namespace
}  // namespace quorvana::sampleportal
