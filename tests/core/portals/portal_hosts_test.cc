#include "portals/portal_hosts.h"

#include <gtest/gtest.h>

#include "io/error.h"
#include "portals/portal_registry.h"
#include "support/temp_dir.h"
#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using namespace text::literals;
using quorvana::testing::TempDir;

TEST(LoadPortalHostsTest, NoFileGivesDefaults) {
  TempDir dir;
  EXPECT_EQ(LoadPortalHosts(dir.path()).Get("PortalASearchHost"), "s.a.example.com");
}

TEST(LoadPortalHostsTest, OverridesWithComments) {
  TempDir dir;
  dir.Write(
      "portals.conf",
      "# local mirror\r\n\r\nPortalASearchHost = s.mirror.test\nPortalBLoginHost=login.b.test\n");
  PortalHosts hosts = LoadPortalHosts(dir.path());
  EXPECT_EQ(hosts.Get("PortalASearchHost"), "s.mirror.test");
  // An alias: the login host of "慧聪中国" is its shop domain.
  EXPECT_EQ(hosts.Get("PortalBLoginHost"), "login.b.test");
  EXPECT_EQ(hosts.Get("PortalBShopDomain"), "login.b.test");
  EXPECT_EQ(hosts.Get("PortalCSearchHost"), PortalHosts().Get("PortalCSearchHost"));
}

TEST(LoadPortalHostsTest, ErrorsNameFileAndLine) {
  struct Case {
    const char* content;
    const char* message_end;
  } cases[] = {
      {"PortalASearchHost=a.test\nnonsense\n", "portals.conf line 2: expected Name=value"},
      {"PortalXHost=a.test\n", "portals.conf line 1: unknown name 'PortalXHost'"},
      {"# c\nPortalAMainHost=a b\n", "portals.conf line 2: 'a b' is not a host name"},
      {"PortalAMainHost=\n", "portals.conf line 1: '' is not a host name"},
      {"PortalADetailHost=detail.a.test\n",
       "portals.conf line 1: 'detail.a.test' must end in .com"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("portals.conf", c.content);
    try {
      LoadPortalHosts(dir.path());
      ADD_FAILURE() << "no error for " << c.content;
    } catch (const Error& e) {
      EXPECT_TRUE(std::string(e.what()).ends_with(c.message_end)) << e.what();
      EXPECT_TRUE(std::string(e.what()).starts_with(dir.path())) << e.what();
    }
  }
}

TEST(LoadPortalHostsTest, BlockMarkersAreReplacedPerPortal) {
  TempDir dir;
  // GBK, as the file is; blanks around each text go, empty texts too.
  dir.Write("portals.conf",
            "PortalABlockMarkers = 请稍候 | |robot check\nPortalCBlockMarkers=\n"_gbk);
  PortalHosts hosts = LoadPortalHosts(dir.path());
  const Portal& a = *FindPortal("阿里巴巴"_gbk);
  EXPECT_EQ(hosts.BlockMarkers(a), (std::vector<std::string>{"请稍候"_gbk, "robot check"}));
  EXPECT_TRUE(hosts.BlockMarkers(*FindPortal("万国商业"_gbk)).empty());
  EXPECT_EQ(hosts.BlockMarkers(*FindPortal("慧聪中国"_gbk)),
            FindPortal("慧聪中国"_gbk)->block_markers);
  EXPECT_THROW(hosts.SetBlockMarkers("PortalDBlockMarkers", {}), Error);
}

// Every key a portal reads has a value, and each value a default that passes
// the file's own checks: a description with a bad default would only show up
// as a crawl without rows.
TEST(PortalHostsTest, EveryKeyHasAValidDefault) {
  PortalHosts hosts;
  for (const Portal* portal : Portals()) {
    for (const HostSetting& setting : portal->host_settings) {
      const std::string& value = hosts.Get(setting.key);
      EXPECT_FALSE(value.empty()) << setting.key;
      EXPECT_TRUE(value.ends_with(setting.required_ending)) << setting.key;
      if (!setting.alias_of.empty()) {
        EXPECT_TRUE(FindHostSetting(setting.alias_of));
      }
    }
  }
  EXPECT_THROW(hosts.Get("PortalXHost"), Error);
  // Every searchable portal knows its verification pages.
  for (const Portal* portal : Portals()) {
    if (portal->Searchable()) {
      EXPECT_FALSE(hosts.BlockMarkers(*portal).empty()) << portal->name;
    }
  }
}

}  // namespace
}  // namespace quorvana
