// The contact pages of "慧聪中国" and "万国商业", and the reader's frame over
// the page host.
#include <gtest/gtest.h>

#include "io/error.h"
#include "reader_cases.h"
#include "support/fake_page_host.h"

namespace quorvana::testing {
namespace {

const char kPortalB[] = "http://acme.b2b.b.example.com/pubinfo/businesscard.html";
const char kPortalC[] = "http://acme.shop.c.example.com/communion.php?id=7";

INSTANTIATE_TEST_SUITE_P(
    PortalB, ContactReaderTest,
    ::testing::Values(
        // Every value starts after the line's first colon.
        ReadCase{"NameAndContactByPosition", PortalId::kB, kPortalB,
                 Page({"首页", " 深圳某某公司 ", "  张三 ", "电话：0755-1 传真：0755-2"}),
                 CompanyRecord{.CompanyName = "深圳某某公司",
                               .Contact = "张三",
                               .Phone = "0755-1 传真：0755-2",
                               .Fax = "0755-1 传真：0755-2",
                               .MemberCode = "acme"}},
        ReadCase{"OneLinePage", PortalId::kB, kPortalB, Page({"传真：0755-2"}),
                 CompanyRecord{.Fax = "0755-2", .MemberCode = "acme"}},
        ReadCase{
            "TwoLinePage", PortalId::kB, kPortalB, Page({"传真：0755-2", "深圳某某公司"}),
            CompanyRecord{.CompanyName = "深圳某某公司", .Fax = "0755-2", .MemberCode = "acme"}},
        ReadCase{
            "LabelsAnywhereInTheLine", PortalId::kB, kPortalB,
            Page({"", "", "", "联系电话：0755-1", "公司地址：深圳", "移动电话：139",
                  "手机：13900000000"}),
            CompanyRecord{
                .Phone = "139", .Mobile = "13900000000", .MemberCode = "acme", .Address = "深圳"}},
        ReadCase{"WebSiteOnNextLineWithDot", PortalId::kB, kPortalB,
                 Page({"", "", "", "网址：", "   www.acme.com"}),
                 CompanyRecord{.WebSite = "   www.acme.com", .MemberCode = "acme"}},
        ReadCase{"WebSiteNextLineWithoutDot", PortalId::kB, kPortalB,
                 Page({"", "", "", "网址：http://acme", "没有"}),
                 CompanyRecord{.WebSite = "http://acme", .MemberCode = "acme"}},
        // The line after the web-site label is also read as a line of its own.
        ReadCase{"NextLineAlsoScanned", PortalId::kB, kPortalB,
                 Page({"", "", "", "网址：", "传真：0755.2"}),
                 CompanyRecord{.Fax = "0755.2", .WebSite = "传真：0755.2", .MemberCode = "acme"}},
        ReadCase{"WebSiteLabelOnLastLine", PortalId::kB, kPortalB,
                 Page({"", "", "", "传真：1", "网址："}),
                 CompanyRecord{.Fax = "1", .MemberCode = "acme"}},
        ReadCase{"TelephoneOnlyAddsNoRow", PortalId::kB, kPortalB,
                 Page({"首页", "某公司", "张三", "电话：0755-1", "地址：深圳", "邮编：518000"}),
                 std::nullopt},
        ReadCase{"LastMatchWinsEvenEmpty", PortalId::kB, kPortalB,
                 Page({"", "", "", "手机：139", "传真：1", "手机："}),
                 CompanyRecord{.Fax = "1", .MemberCode = "acme"}},
        ReadCase{"CutBeforeHalfCharacter", PortalId::kB, kPortalB,
                 Page({"", "", "", "传真：" + k254 + "中"}),
                 CompanyRecord{.Fax = k254, .MemberCode = "acme"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    PortalC, ContactReaderTest,
    ::testing::Values(
        ReadCase{"ContactWithInnerBlank", PortalId::kC, kPortalC,
                 Page({"  联系人：张 三 ", "联系电话：0755-1"}),
                 CompanyRecord{.Contact = "张 三", .Phone = "0755-1", .MemberCode = "acme"}},
        // Only the company-name label may stand after other text.
        ReadCase{
            "LabelsMustOpenTheLine", PortalId::kC, kPortalC,
            Page({"电话 联系电话：0755-1", "本公司 公司名称：深圳某某公司", "传真：0755-2"}),
            CompanyRecord{.CompanyName = "深圳某某公司", .Fax = "0755-2", .MemberCode = "acme"}},
        ReadCase{
            "AllLabels", PortalId::kC, kPortalC,
            Page({"公司名称：某公司", "联系人：张三", "公司地址：深圳", "公司主页：www.acme.com",
                  "联系电话：1", "传真：2", "手机：3", "邮编：518000"}),
            CompanyRecord{.CompanyName = "某公司",
                          .Contact = "张三",
                          .Phone = "1",
                          .Mobile = "3",
                          .Fax = "2",
                          .WebSite = "www.acme.com",
                          .MemberCode = "acme",
                          .PostCode = "518000",
                          .Address = "深圳"}},
        ReadCase{"PhoneOnlyAddsARow", PortalId::kC, kPortalC, Page({"联系电话：0755-1"}),
                 CompanyRecord{.Phone = "0755-1", .MemberCode = "acme"}},
        ReadCase{"NameAndContactAddNoRow", PortalId::kC, kPortalC,
                 Page({"公司名称：某公司", "联系人：张三", "邮编：518000"}), std::nullopt},
        ReadCase{"LastMatchWinsEvenEmpty", PortalId::kC, kPortalC,
                 Page({"联系电话：1", "传真：2", "传真："}),
                 CompanyRecord{.Phone = "1", .MemberCode = "acme"}},
        ReadCase{"NoDotAfterSchemeNoMemberCode", PortalId::kC, "http://acme/communion",
                 Page({"联系电话：1"}), CompanyRecord{.Phone = "1"}},
        ReadCase{"CutBeforeHalfCharacter", PortalId::kC, kPortalC,
                 Page({"联系电话：" + k254 + "中"}),
                 CompanyRecord{.Phone = k254, .MemberCode = "acme"}}),
    CaseName);

TEST(ReadContactPageTest, FillsPageTextAndWorkLine) {
  FakePageHost host;
  host.AddPage(kPortalC, {.body = "公司名称：某公司\r\n  联系电话：1  \r\n"});
  host.Navigate(kPortalC);
  text::PageLines page_text;
  std::string work_line;
  auto record = ReadContactPage(PortalId::kC, host, kPortalC, page_text, work_line);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Phone, "1");
  EXPECT_EQ(page_text.Count(), 2);
  EXPECT_EQ(work_line, "联系电话：1");  // the last line examined, trimmed
}

TEST(ReadContactPageTest, PageWithoutBodyThrowsAndLeavesNoStaleText) {
  FakePageHost host;
  host.AddPage(kPortalB, {.has_body = false});
  host.Navigate(kPortalB);
  text::PageLines page_text(Page({"the", "last", "page"}));
  std::string work_line;
  EXPECT_THROW(ReadContactPage(PortalId::kB, host, kPortalB, page_text, work_line), Error);
  EXPECT_EQ(page_text.Count(), 0);
}

}  // namespace
}  // namespace quorvana::testing
