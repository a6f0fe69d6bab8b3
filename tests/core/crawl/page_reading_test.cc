// The hand-over from the page host to the readers, with the page host's
// failures.
#include "crawl/page_reading.h"

#include <gtest/gtest.h>

#include <vector>

#include "io/error.h"
#include "portals/portal_registry.h"
#include "support/fake_page_host.h"
#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using namespace text::literals;
using Links = std::vector<std::string>;

const char kResultPage[] = "http://s.example.com/result/1.html";
const char kPortalB[] = "http://acme.b2b.b.example.com/pubinfo/businesscard.html";
const char kPortalC[] = "http://acme.shop.c.example.com/communion.php?id=7";

// A page loaded without a body has no link list, so HarvestLoadedPage throws Error; the queue also
// ends empty of the entry that was put in before the call.
TEST(HarvestLoadedPageTest, PageWithoutLinkListThrowsAndLeavesTheQueueEmpty) {
  testing::FakePageHost host;
  host.AddPage(kResultPage, {.has_body = false});
  host.Navigate(kResultPage);
  LinkQueue queue;
  queue.AddUnique("http://left.over/");
  EXPECT_THROW(HarvestLoadedPage(*FindPortal("阿里巴巴"_gbk), {}, host, queue), Error);
  EXPECT_EQ(queue.Count(), 0);
}

// A document whose link list breaks off part way.
class BrokenLinksHost final : public PageHost {
 public:
  // Reports `count` links while holding fewer, so LinkAt throws Error at the first index past
  // `links_`; here that is index 2 of a claimed 5.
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

// Both links read before the throw stay queued, each turned into its host's
// /pubinfo/businesscard.html page; unlike the missing-body case, this failure does not empty the
// queue.
TEST(HarvestLoadedPageTest, FailurePartWayKeepsWhatWasQueued) {
  BrokenLinksHost host({"http://acme.b2b.b.example.com/", "http://zeta.b2b.b.example.com/"}, 5);
  LinkQueue queue;
  EXPECT_THROW(HarvestLoadedPage(*FindPortal("慧聪中国"_gbk), {}, host, queue), Error);
  EXPECT_EQ(queue.Entries(), (Links{"http://acme.b2b.b.example.com/pubinfo/businesscard.html",
                                    "http://zeta.b2b.b.example.com/pubinfo/businesscard.html"}));
}

TEST(ReadLoadedContactPageTest, FillsPageText) {
  testing::FakePageHost host;
  // Lines end in CRLF and carry blanks around the value; the phone comes back as "1" without them,
  // and the page text holds the two lines.
  host.AddPage(kPortalC, {.body = "公司名称：某公司\r\n  联系电话：1  \r\n"_gbk});
  host.Navigate(kPortalC);
  text::PageLines page_text;
  auto record = ReadLoadedContactPage(*FindPortal("万国商业"_gbk), host, kPortalC, page_text);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->phone, "1");
  EXPECT_EQ(page_text.Count(), 2);
}

TEST(ReadLoadedContactPageTest, PageWithoutBodyThrowsAndLeavesNoStaleText) {
  testing::FakePageHost host;
  host.AddPage(kPortalB, {.has_body = false});
  host.Navigate(kPortalB);
  // Pre-filled with three lines from an earlier page, so the zero count after the throw shows that
  // a failed read clears the text instead of leaving it.
  text::PageLines page_text("the\r\nlast\r\npage");
  EXPECT_THROW(ReadLoadedContactPage(*FindPortal("慧聪中国"_gbk), host, kPortalB, page_text),
               Error);
  EXPECT_EQ(page_text.Count(), 0);
}

}  // namespace
}  // namespace quorvana
