// Recipes in the data folder's "portals/": they add portals, take a built-in
// one's place, and a broken one stops none of the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extract/contact_reader.h"
#include "extract/link_harvester.h"
#include "portals/portal_hosts.h"
#include "portals/portal_profile.h"
#include "portals/portal_registry.h"
#include "support/temp_dir.h"
#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using namespace text::literals;

constexpr std::string_view kNewPortal = R"({
  "recipe": 1,
  "name": "样品商贸网",
  "hosts": [
    {"key": "SampleSearchHost", "default": "search.sample.test"},
    {"key": "SampleShopDomain", "default": "shop.sample.test"}
  ],
  "search": {
    "host": "SampleSearchHost",
    "before_keyword": "/s?q=",
    "keyword": {"charset": "utf-8", "keep_alnum": true, "blank": "+"},
    "after_keyword": "&charset=utf8&page=",
    "page": {"first": 0, "step": 20}
  },
  "login": {"host": "SampleSearchHost", "path": "/login"},
  "links": [
    {"contains": ".{SampleShopDomain}/", "not_contains": "/contact",
     "piece": {"skip": 7, "before": "."}, "set": "http://{piece}.{SampleShopDomain}/contact"},
    {"contains": "/ad/", "set": "{link}", "queue": false}
  ],
  "contact": {
    "fields": {
      "phone": [{"label": "电话：", "steps": [{"empty_if": "暂无"}]}],
      "member_code": [{"address_piece": {"skip": 7, "before": "."}}]
    },
    "row_needs_any_of": ["phone"]
  },
  "verification": {"key": "SampleBlockMarkers", "texts": ["请稍候"]}
})";

// "万国商业" reading the telephone after "电话：" anywhere in a line.
constexpr std::string_view kReplacement = R"({
  "recipe": 1,
  "name": "万国商业",
  "hosts": [
    {"key": "PortalCSearchHost", "default": "search.c.example.com"},
    {"key": "PortalCShopDomain", "default": "shop.c.example.com"}
  ],
  "login": {"host": "PortalCSearchHost", "path": "/"},
  "contact": {
    "fields": {"phone": [{"label": "电话："}]},
    "row_needs_any_of": ["phone"]
  }
})";

// Each test writes recipes into its own temporary folder; the destructor loads from none/, which
// no test creates, to bring the built-ins back.
class UserRecipesTest : public ::testing::Test {
 protected:
  // Back to the built-in portals for the next test.
  ~UserRecipesTest() override { LoadUserRecipes(dir_.File("none/")); }

  // Returns one message per left-out recipe; empty means every recipe loaded.
  std::vector<std::string> Load() { return LoadUserRecipes(dir_.path()); }

  testing::TempDir dir_;
};

TEST_F(UserRecipesTest, NewPortalIsListedAfterTheBuiltInOnes) {
  dir_.Write("sample.json", kNewPortal);
  dir_.Write("notes.txt", "not a recipe");
  // notes.txt adds no error, and the new portal makes 5, listed after the four built-ins.
  EXPECT_EQ(Load(), std::vector<std::string>{});
  ASSERT_EQ(Portals().size(), 5u);
  const Portal* portal = FindPortal("样品商贸网"_gbk);
  ASSERT_NE(portal, nullptr);
  EXPECT_EQ(Portals().back(), portal);
  EXPECT_EQ(portal->source, dir_.File("sample.json"));

  PortalHosts hosts;  // its keys are "portals.conf" keys like the built-in ones
  // Overriding the shop domain key makes the link rules below expect mirror addresses.
  hosts.Set("SampleShopDomain", "shop.mirror.test");
  EXPECT_EQ(hosts.BlockMarkers(*portal), std::vector<std::string>{"请稍候"_gbk});
  const SearchAddress address = BuildSearchAddress(*portal, hosts, " 五金 a1 "_gbk);
  // Page 3 with first 0 and step 20 gives 0 + 2 × 20 = 40; the keyword is trimmed and
  // percent-encoded as UTF-8, with its inner blank written as +.
  EXPECT_EQ(ResultPageUrl(*portal, address, 3),
            "http://search.sample.test/s?q=%E4%BA%94%E9%87%91+a1&charset=utf8&page=40");

  LinkQueue queue;
  HarvestLinks(*portal, hosts,
               std::vector<std::string>{"http://acme.shop.mirror.test/ad/x",
                                        "http://acme.shop.mirror.test/about",
                                        "http://b.shop.mirror.test/contact"},
               queue);
  // Only acme's rewritten contact address is queued, and only once; the b link, which matches
  // neither rule, is not.
  EXPECT_EQ(queue.Entries(), std::vector<std::string>{"http://acme.shop.mirror.test/contact"});

  const std::string url = "http://acme.shop.mirror.test/contact";
  // empty_if turns 暂无 into an empty phone, and phone is the only row condition, so no record is
  // made.
  EXPECT_EQ(ReadContactText(*portal, "电话：暂无\r\n"_gbk, url), std::nullopt);
  std::optional<CompanyRecord> record = ReadContactText(*portal, "电话：0755-1\r\n"_gbk, url);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->phone, "0755-1");
  // member_code is the address from byte 7 up to the first dot.
  EXPECT_EQ(record->member_code, "acme");
}

TEST_F(UserRecipesTest, RecipeTakesTheBuiltInPortalsPlace) {
  const Portal* built_in = FindPortal("万国商业"_gbk);
  dir_.Write("c.json", kReplacement);
  EXPECT_EQ(Load(), std::vector<std::string>{});
  // A recipe with a built-in's name keeps the count at 4 and takes index 2; the old built-in
  // object stays readable and still reads with its own labels.
  ASSERT_EQ(Portals().size(), 4u);
  const Portal* portal = FindPortal("万国商业"_gbk);
  EXPECT_NE(portal, built_in);
  EXPECT_EQ(PortalIndex(*portal), 2);
  const std::string page = "办公电话：0755-1\r\n"_gbk;  // the built-in wants "联系电话：" first
  EXPECT_EQ(ReadContactText(*built_in, page, "http://a.b/"), std::nullopt);
  ASSERT_TRUE(ReadContactText(*portal, page, "http://a.b/"));
  EXPECT_EQ(ReadContactText(*portal, page, "http://a.b/")->phone, "0755-1");
}

TEST_F(UserRecipesTest, BrokenRecipeIsLeftOutAndTheOthersLoad) {
  std::string broken(kNewPortal);
  broken.replace(broken.find("\"login\""), 7, "\"logon\"");
  dir_.Write("a-broken.json", broken);
  dir_.Write("b-replacement.json", kReplacement);
  // Reads a key of "阿里巴巴": which portal would "portals.conf" set?
  std::string thief(kNewPortal);
  // Renames the recipe's shop host key to one that a built-in portal owns, which a user recipe may
  // not take.
  thief.replace(thief.find("SampleShopDomain\", \"default"), 16, "PortalAShopDomain");
  dir_.Write("c-thief.json", thief);

  // A second recipe of one portal: which one would the box offer?
  dir_.Write("d-second.json", kReplacement);

  // Files load in name order: a fails, b replaces the built-in, and c is refused. d, a second
  // recipe for b's portal, is refused with b's path. c's portal never appears, so the count stays
  // 4.
  const std::vector<std::string> errors = Load();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], dir_.File("a-broken.json") + ":15:3: unknown key \"logon\"");
  EXPECT_EQ(errors[1],
            dir_.File("c-thief.json") + ":6:13: the key \"PortalAShopDomain\" belongs to 阿里巴巴");
  EXPECT_EQ(errors[2], dir_.File("d-second.json") + ":3:11: the portal is already given by " +
                           dir_.File("b-replacement.json"));
  EXPECT_EQ(Portals().size(), 4u);
  EXPECT_EQ(FindPortal("样品商贸网"_gbk), nullptr);
  EXPECT_EQ(FindPortal("万国商业"_gbk)->source, dir_.File("b-replacement.json"));
}

}  // namespace
}  // namespace quorvana
