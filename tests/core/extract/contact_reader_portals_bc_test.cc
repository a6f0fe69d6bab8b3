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
                 CompanyRecord{.company_name = "深圳某某公司",
                               .contact = "张三",
                               .phone = "0755-1 传真：0755-2",
                               .fax = "0755-1 传真：0755-2",
                               .member_code = "acme"}},
        ReadCase{"OneLinePage", PortalId::kB, kPortalB, Page({"传真：0755-2"}),
                 CompanyRecord{.fax = "0755-2", .member_code = "acme"}},
        ReadCase{
            "TwoLinePage", PortalId::kB, kPortalB, Page({"传真：0755-2", "深圳某某公司"}),
            CompanyRecord{.company_name = "深圳某某公司", .fax = "0755-2", .member_code = "acme"}},
        ReadCase{
            "LabelsAnywhereInTheLine", PortalId::kB, kPortalB,
            Page({"", "", "", "联系电话：0755-1", "公司地址：深圳", "移动电话：139",
                  "手机：13900000000"}),
            CompanyRecord{
                .phone = "139", .mobile = "13900000000", .member_code = "acme", .address = "深圳"}},
        ReadCase{"WebSiteOnNextLineWithDot", PortalId::kB, kPortalB,
                 Page({"", "", "", "网址：", "   www.acme.com"}),
                 CompanyRecord{.web_site = "   www.acme.com", .member_code = "acme"}},
        ReadCase{"WebSiteNextLineWithoutDot", PortalId::kB, kPortalB,
                 Page({"", "", "", "网址：http://acme", "没有"}),
                 CompanyRecord{.web_site = "http://acme", .member_code = "acme"}},
        // The line after the web-site label is also read as a line of its own.
        ReadCase{"NextLineAlsoScanned", PortalId::kB, kPortalB,
                 Page({"", "", "", "网址：", "传真：0755.2"}),
                 CompanyRecord{.fax = "0755.2", .web_site = "传真：0755.2", .member_code = "acme"}},
        ReadCase{"WebSiteLabelOnLastLine", PortalId::kB, kPortalB,
                 Page({"", "", "", "传真：1", "网址："}),
                 CompanyRecord{.fax = "1", .member_code = "acme"}},
        ReadCase{"TelephoneOnlyAddsNoRow", PortalId::kB, kPortalB,
                 Page({"首页", "某公司", "张三", "电话：0755-1", "地址：深圳", "邮编：518000"}),
                 std::nullopt},
        ReadCase{"LastMatchWinsEvenEmpty", PortalId::kB, kPortalB,
                 Page({"", "", "", "手机：139", "传真：1", "手机："}),
                 CompanyRecord{.fax = "1", .member_code = "acme"}},
        ReadCase{"CutBeforeHalfCharacter", PortalId::kB, kPortalB,
                 Page({"", "", "", "传真：" + k254 + "中"}),
                 CompanyRecord{.fax = k254, .member_code = "acme"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    PortalC, ContactReaderTest,
    ::testing::Values(
        ReadCase{"ContactWithInnerBlank", PortalId::kC, kPortalC,
                 Page({"  联系人：张 三 ", "联系电话：0755-1"}),
                 CompanyRecord{.contact = "张 三", .phone = "0755-1", .member_code = "acme"}},
        // Only the company-name label may stand after other text.
        ReadCase{
            "LabelsMustOpenTheLine", PortalId::kC, kPortalC,
            Page({"电话 联系电话：0755-1", "本公司 公司名称：深圳某某公司", "传真：0755-2"}),
            CompanyRecord{.company_name = "深圳某某公司", .fax = "0755-2", .member_code = "acme"}},
        ReadCase{
            "AllLabels", PortalId::kC, kPortalC,
            Page({"公司名称：某公司", "联系人：张三", "公司地址：深圳", "公司主页：www.acme.com",
                  "联系电话：1", "传真：2", "手机：3", "邮编：518000"}),
            CompanyRecord{.company_name = "某公司",
                          .contact = "张三",
                          .phone = "1",
                          .mobile = "3",
                          .fax = "2",
                          .web_site = "www.acme.com",
                          .member_code = "acme",
                          .post_code = "518000",
                          .address = "深圳"}},
        ReadCase{"PhoneOnlyAddsARow", PortalId::kC, kPortalC, Page({"联系电话：0755-1"}),
                 CompanyRecord{.phone = "0755-1", .member_code = "acme"}},
        ReadCase{"NameAndContactAddNoRow", PortalId::kC, kPortalC,
                 Page({"公司名称：某公司", "联系人：张三", "邮编：518000"}), std::nullopt},
        ReadCase{"LastMatchWinsEvenEmpty", PortalId::kC, kPortalC,
                 Page({"联系电话：1", "传真：2", "传真："}),
                 CompanyRecord{.phone = "1", .member_code = "acme"}},
        ReadCase{"NoDotAfterSchemeNoMemberCode", PortalId::kC, "http://acme/communion",
                 Page({"联系电话：1"}), CompanyRecord{.phone = "1"}},
        ReadCase{"CutBeforeHalfCharacter", PortalId::kC, kPortalC,
                 Page({"联系电话：" + k254 + "中"}),
                 CompanyRecord{.phone = k254, .member_code = "acme"}}),
    CaseName);

TEST(ReadContactPageTest, FillsPageText) {
  FakePageHost host;
  host.AddPage(kPortalC, {.body = "公司名称：某公司\r\n  联系电话：1  \r\n"});
  host.Navigate(kPortalC);
  text::PageLines page_text;
  auto record = ReadContactPage(PortalId::kC, host, kPortalC, page_text);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->phone, "1");
  EXPECT_EQ(page_text.Count(), 2);
}

TEST(ReadContactPageTest, PageWithoutBodyThrowsAndLeavesNoStaleText) {
  FakePageHost host;
  host.AddPage(kPortalB, {.has_body = false});
  host.Navigate(kPortalB);
  text::PageLines page_text(Page({"the", "last", "page"}));
  EXPECT_THROW(ReadContactPage(PortalId::kB, host, kPortalB, page_text), Error);
  EXPECT_EQ(page_text.Count(), 0);
}

}  // namespace
}  // namespace quorvana::testing
