// The contact pages of "慧聪中国" and "万国商业".
#include <gtest/gtest.h>

#include "reader_cases.h"

namespace quorvana::testing {
namespace {

// The member code "acme" expected for portal B is the first label of this host.
const char kPortalB[] = "http://acme.b2b.b.example.com/pubinfo/businesscard.html";
// The member code for portal C is the text between the scheme and the first dot. The
// "NoDotAfterSchemeNoMemberCode" case shows that an address without a dot gives no code.
const char kPortalC[] = "http://acme.shop.c.example.com/communion.php?id=7";

// Portal B reads its second line as the company name and its third as the contact, both trimmed. A
// label may stand anywhere in a line, and its value is everything after the line's first colon. So
// one line holding "电话：" and "传真：" fills phone and fax with the same text, and "移动电话：" also sets
// phone. After "网址：", the next line is also read on its own, and it can become the web site with
// its blanks kept. Phone, address, post code, name and contact add no row; fax or mobile do.
INSTANTIATE_TEST_SUITE_P(
    PortalB, ContactReaderTest,
    ::testing::Values(
        // Every value starts after the line's first colon.
        ReadCase{"NameAndContactByPosition", &TestPortalB(), kPortalB,
                 Page({"首页"_gbk, " 深圳某某公司 "_gbk, "  张三 "_gbk,
                       "电话：0755-1 传真：0755-2"_gbk}),
                 CompanyRecord{.company_name = "深圳某某公司"_gbk,
                               .contact = "张三"_gbk,
                               .phone = "0755-1 传真：0755-2"_gbk,
                               .fax = "0755-1 传真：0755-2"_gbk,
                               .member_code = "acme"}},
        ReadCase{"OneLinePage", &TestPortalB(), kPortalB, Page({"传真：0755-2"_gbk}),
                 CompanyRecord{.fax = "0755-2", .member_code = "acme"}},
        ReadCase{"TwoLinePage", &TestPortalB(), kPortalB,
                 Page({"传真：0755-2"_gbk, "深圳某某公司"_gbk}),
                 CompanyRecord{
                     .company_name = "深圳某某公司"_gbk, .fax = "0755-2", .member_code = "acme"}},
        ReadCase{"LabelsAnywhereInTheLine", &TestPortalB(), kPortalB,
                 Page({"", "", "", "联系电话：0755-1"_gbk, "公司地址：深圳"_gbk,
                       "移动电话：139"_gbk, "手机：13900000000"_gbk}),
                 CompanyRecord{.phone = "139",
                               .mobile = "13900000000",
                               .member_code = "acme",
                               .address = "深圳"_gbk}},
        ReadCase{"WebSiteOnNextLineWithDot", &TestPortalB(), kPortalB,
                 Page({"", "", "", "网址："_gbk, "   www.acme.com"}),
                 CompanyRecord{.web_site = "   www.acme.com", .member_code = "acme"}},
        ReadCase{"WebSiteNextLineWithoutDot", &TestPortalB(), kPortalB,
                 Page({"", "", "", "网址：http://acme"_gbk, "没有"_gbk}),
                 CompanyRecord{.web_site = "http://acme", .member_code = "acme"}},
        // The line after the web-site label is also read as a line of its own.
        ReadCase{
            "NextLineAlsoScanned", &TestPortalB(), kPortalB,
            Page({"", "", "", "网址："_gbk, "传真：0755.2"_gbk}),
            CompanyRecord{.fax = "0755.2", .web_site = "传真：0755.2"_gbk, .member_code = "acme"}},
        ReadCase{"WebSiteLabelOnLastLine", &TestPortalB(), kPortalB,
                 Page({"", "", "", "传真：1"_gbk, "网址："_gbk}),
                 CompanyRecord{.fax = "1", .member_code = "acme"}},
        ReadCase{"TelephoneOnlyAddsNoRow", &TestPortalB(), kPortalB,
                 Page({"首页"_gbk, "某公司"_gbk, "张三"_gbk, "电话：0755-1"_gbk, "地址：深圳"_gbk,
                       "邮编：518000"_gbk}),
                 std::nullopt},
        ReadCase{"LastMatchWinsEvenEmpty", &TestPortalB(), kPortalB,
                 Page({"", "", "", "手机：139"_gbk, "传真：1"_gbk, "手机："_gbk}),
                 CompanyRecord{.fax = "1", .member_code = "acme"}},
        ReadCase{"CutBeforeHalfCharacter", &TestPortalB(), kPortalB,
                 Page({"", "", "", "传真："_gbk + k254 + "中"_gbk}),
                 CompanyRecord{.fax = k254, .member_code = "acme"}}),
    CaseName);

// Portal C labels must open the line, after blanks, except the company-name label. Values are
// trimmed at both ends but keep inner blanks, as "张 三" shows. Here a phone alone adds a row, while
// name, contact and post code do not. The last match wins, even when it is empty.
INSTANTIATE_TEST_SUITE_P(
    PortalC, ContactReaderTest,
    ::testing::Values(
        ReadCase{"ContactWithInnerBlank", &TestPortalC(), kPortalC,
                 Page({"  联系人：张 三 "_gbk, "联系电话：0755-1"_gbk}),
                 CompanyRecord{.contact = "张 三"_gbk, .phone = "0755-1", .member_code = "acme"}},
        // Only the company-name label may stand after other text.
        ReadCase{"LabelsMustOpenTheLine", &TestPortalC(), kPortalC,
                 Page({"电话 联系电话：0755-1"_gbk, "本公司 公司名称：深圳某某公司"_gbk,
                       "传真：0755-2"_gbk}),
                 CompanyRecord{
                     .company_name = "深圳某某公司"_gbk, .fax = "0755-2", .member_code = "acme"}},
        ReadCase{"AllLabels", &TestPortalC(), kPortalC,
                 Page({"公司名称：某公司"_gbk, "联系人：张三"_gbk, "公司地址：深圳"_gbk,
                       "公司主页：www.acme.com"_gbk, "联系电话：1"_gbk, "传真：2"_gbk,
                       "手机：3"_gbk, "邮编：518000"_gbk}),
                 CompanyRecord{.company_name = "某公司"_gbk,
                               .contact = "张三"_gbk,
                               .phone = "1",
                               .mobile = "3",
                               .fax = "2",
                               .web_site = "www.acme.com",
                               .member_code = "acme",
                               .post_code = "518000",
                               .address = "深圳"_gbk}},
        ReadCase{"PhoneOnlyAddsARow", &TestPortalC(), kPortalC, Page({"联系电话：0755-1"_gbk}),
                 CompanyRecord{.phone = "0755-1", .member_code = "acme"}},
        ReadCase{"NameAndContactAddNoRow", &TestPortalC(), kPortalC,
                 Page({"公司名称：某公司"_gbk, "联系人：张三"_gbk, "邮编：518000"_gbk}),
                 std::nullopt},
        ReadCase{"LastMatchWinsEvenEmpty", &TestPortalC(), kPortalC,
                 Page({"联系电话：1"_gbk, "传真：2"_gbk, "传真："_gbk}),
                 CompanyRecord{.phone = "1", .member_code = "acme"}},
        ReadCase{"NoDotAfterSchemeNoMemberCode", &TestPortalC(), "http://acme/communion",
                 Page({"联系电话：1"_gbk}), CompanyRecord{.phone = "1"}},
        ReadCase{"CutBeforeHalfCharacter", &TestPortalC(), kPortalC,
                 Page({"联系电话："_gbk + k254 + "中"_gbk}),
                 CompanyRecord{.phone = k254, .member_code = "acme"}}),
    CaseName);

// The login-only portal reads nothing, even from a label and address that portal C would read.
TEST(ReadContactPageTest, LoginOnlyPortalReadsNothing) {
  // The result of FindPortal is dereferenced, so this test needs the registry to hold the
  // login-only portal.
  EXPECT_EQ(ReadContactText(*FindPortal("中国制造"_gbk), Page({"联系电话：1"_gbk}), kPortalC),
            std::nullopt);
}

}  // namespace
}  // namespace quorvana::testing
