/*
 * Checks that LoadPortalHosts reads Name=value lines from portals.conf in the given directory on
 * top of the built-in PortalHosts defaults. A missing file gives the defaults unchanged, and any
 * name the file leaves out keeps its default. Lines starting with '#' and blank lines are skipped,
 * blanks around '=' are dropped, and both CRLF and LF endings are accepted.
 */
#include "crawl/portal_hosts.h"

#include <gtest/gtest.h>

#include "io/error.h"
#include "support/temp_dir.h"

namespace quorvana {
namespace {

using quorvana::testing::TempDir;

TEST(LoadPortalHostsTest, NoFileGivesDefaults) {
  TempDir dir;
  EXPECT_EQ(LoadPortalHosts(dir.path()).PortalASearchHost, PortalHosts().PortalASearchHost);
}

TEST(LoadPortalHostsTest, OverridesWithComments) {
  TempDir dir;
  dir.Write("portals.conf",
            "# local mirror\r\n\r\nPortalASearchHost = s.mirror.test\nPortalBLoginHost=login.b.test\n");
  PortalHosts hosts = LoadPortalHosts(dir.path());
  EXPECT_EQ(hosts.PortalASearchHost, "s.mirror.test");
  EXPECT_EQ(hosts.PortalBLoginHost(), "login.b.test");
  EXPECT_EQ(hosts.PortalCSearchHost, PortalHosts().PortalCSearchHost);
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
      {"PortalADetailHost=detail.a.test\n", "portals.conf line 1: 'detail.a.test' must end in .com"},
  };
  // Each bad file must throw Error whose message starts with the directory path and ends with the
  // file name, the 1-based line number and the reason; an empty value is rejected the same way as
  // one holding a blank.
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

}  // namespace
}  // namespace quorvana
