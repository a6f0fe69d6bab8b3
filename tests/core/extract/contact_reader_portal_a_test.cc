// The three contact-page layouts of "阿里巴巴", chosen by the loaded address.
#include <gtest/gtest.h>

#include "reader_cases.h"

namespace quorvana::testing {
namespace {

// The shop-layout address: the expected member code "acme" in this suite is the host label before
// ".shop".
const char kShop[] = "http://acme.shop.a.example.com/athena/contact/acme.html";
// The member-id layout: its expected member code "acme88" is the member_id query value.
const char kMemberId[] = "http://www.a.example.com/company/company_contact.htm?member_id=acme88";
// The detail layout: its expected member code "acme77" is the file name before ".html".
const char kDetail[] = "http://detail.a.example.com/company/detail/contact/acme77.html";

// The one test of every reader table, here and in the other reader files.
TEST_P(ContactReaderTest, ReadsTheRecord) {
  // Each case carries its name, the portal, the address, the page text and the record expected, or
  // std::nullopt for no row.
  const ReadCase& c = GetParam();
  // ReadContactText returns std::nullopt when the page adds no row, so the nullopt cases check
  // that rule as well as the field values.
  EXPECT_EQ(ReadContactText(*c.portal, c.body, c.url), c.expected);
}

// In the shop layout the contact may come from the line after the "联系方式" heading, cut at the first
// blank. The spaced labels such as "电    话：" give the other fields. Phone, address and home page
// alone add no row, while a contact, company name, mobile or fax does. A label found later
// overwrites an earlier value, even with an empty one. Every record also carries "acme" from the
// address, even when the page gives only one field.
INSTANTIATE_TEST_SUITE_P(
    ShopLayout, ContactReaderTest,
    ::testing::Values(
        ReadCase{"ContactUnderHeading", &TestPortalA(), kShop,
                 Page({"联系方式"_gbk, "  张三 在线洽谈 查看更多资料"_gbk, "电    话：0755-1"_gbk}),
                 CompanyRecord{.contact = "张三"_gbk, .phone = "0755-1", .member_code = "acme"}},
        ReadCase{"LaterContactLabelWins", &TestPortalA(), kShop,
                 Page({"联系方式"_gbk, "张三 在线洽谈"_gbk, "联系人：李四"_gbk}),
                 CompanyRecord{.contact = "李四"_gbk, .member_code = "acme"}},
        ReadCase{"ContactThroughBracketBeforeBlank", &TestPortalA(), kShop,
                 Page({"联系人：王五（经理） 在线洽谈"_gbk}),
                 CompanyRecord{.contact = "王五（经理）"_gbk, .member_code = "acme"}},
        // No half of the character after the bracket stays behind.
        ReadCase{"ContactThroughBracketBeforeCharacter", &TestPortalA(), kShop,
                 Page({"联系人：王五（经理）在线洽谈"_gbk}),
                 CompanyRecord{.contact = "王五（经理）"_gbk, .member_code = "acme"}},
        // "地址：" names the company; only "地    址：" is the address.
        ReadCase{"CompanyBeforeTownLabel", &TestPortalA(), kShop,
                 Page({"深圳某某公司 地址：深圳"_gbk}),
                 CompanyRecord{.company_name = "深圳某某公司"_gbk, .member_code = "acme"}},
        ReadCase{"AllLabels", &TestPortalA(), kShop,
                 Page({"公司主页：http://acme.example.com"_gbk, "邮    编：518000"_gbk,
                       "地    址：深圳市南山区"_gbk, "传    真：0755-2"_gbk,
                       "移动电话：13900000000"_gbk, "  电    话： 0755-1 "_gbk}),
                 CompanyRecord{.phone = "0755-1",
                               .mobile = "13900000000",
                               .fax = "0755-2",
                               .web_site = "http://acme.example.com",
                               .member_code = "acme",
                               .post_code = "518000",
                               .address = "深圳市南山区"_gbk}},
        ReadCase{"PhoneAndAddressAddNoRow", &TestPortalA(), kShop,
                 Page({"电    话：0755-1"_gbk, "地    址：深圳"_gbk, "公司主页：www.acme.com"_gbk}),
                 std::nullopt},
        ReadCase{"LastMatchWinsEvenEmpty", &TestPortalA(), kShop,
                 Page({"传    真：0755-2"_gbk, "移动电话：139"_gbk, "传    真："_gbk}),
                 CompanyRecord{.mobile = "139", .member_code = "acme"}},
        ReadCase{"CutBeforeHalfCharacter", &TestPortalA(), kShop,
                 Page({"地    址："_gbk + k254 + "中文"_gbk, "传    真：1"_gbk}),
                 CompanyRecord{.fax = "1", .member_code = "acme", .address = k254}}),
    CaseName);

// In the member-id layout the company name follows "立即免费下载 " up to a blank or the end of the line.
// The contact is the line after the "联系方式您可以…" heading, trimmed, with a doubled title collapsed
// ("张先生先生" gives "张先生"). Several labels may share a line, and a trailing blank stays on the phone
// and post code. The em dash is dropped from mobile and post code, so "139—0000" gives "1390000".
// "话：" also matches inside "移动电话：", which leaves phone empty when the mobile label stands alone.
INSTANTIATE_TEST_SUITE_P(
    MemberIdLayout, ContactReaderTest,
    ::testing::Values(
        ReadCase{"CompanyName", &TestPortalA(), kMemberId,
                 Page({"立即免费下载 深圳某某公司 企业会员"_gbk}),
                 CompanyRecord{.company_name = "深圳某某公司"_gbk, .member_code = "acme88"}},
        // A name that ends the line is kept.
        ReadCase{"CompanyNameEndingTheLine", &TestPortalA(), kMemberId,
                 Page({"立即免费下载 深圳某某公司"_gbk}),
                 CompanyRecord{.company_name = "深圳某某公司"_gbk, .member_code = "acme88"}},
        ReadCase{"ContactWithDoubledTitle", &TestPortalA(), kMemberId,
                 Page({"联系方式您可以通过以下方式联系该公司"_gbk, "  张先生先生 "_gbk}),
                 CompanyRecord{.contact = "张先生"_gbk, .member_code = "acme88"}},
        // The telephone keeps its blank; a fax that ends the line is kept.
        ReadCase{
            "PhoneMobileFaxOnOneLine", &TestPortalA(), kMemberId,
            Page({"电话：0755-1 移动电话：139—0000 传真：0755-2"_gbk,
                  "公司网址：www.acme.com"_gbk}),
            CompanyRecord{
                .phone = "0755-1 ", .mobile = "1390000", .fax = "0755-2", .member_code = "acme88"}},
        // "话：" also matches the mobile label: phone is overwritten, empty.
        ReadCase{"MobileAloneOnALine", &TestPortalA(), kMemberId,
                 Page({"电话：0755-1 移动电话：139 传真：0755-2"_gbk, "移动电话：13900000000"_gbk}),
                 CompanyRecord{.mobile = "13900000000", .fax = "0755-2", .member_code = "acme88"}},
        ReadCase{"AddressAfterFirstColonAndPostCode", &TestPortalA(), kMemberId,
                 Page({"地        址：深圳市"_gbk, "邮        编：518000 传真：0755-3"_gbk,
                       "邮        编：518—001"_gbk}),
                 CompanyRecord{.fax = "0755-3",
                               .member_code = "acme88",
                               .post_code = "518001",
                               .address = "深圳市"_gbk}},
        ReadCase{"PostCodeBeforeFax", &TestPortalA(), kMemberId,
                 Page({"邮        编：518000 传真：0755-3"_gbk}),
                 CompanyRecord{.fax = "0755-3", .member_code = "acme88", .post_code = "518000 "}},
        ReadCase{"CutBeforeHalfCharacter", &TestPortalA(), kMemberId,
                 Page({"移动电话："_gbk + k254 + "中"_gbk}),
                 CompanyRecord{.mobile = k254, .member_code = "acme88"}}),
    CaseName);

// In the detail layout a run of blanks ends a value, so "0755-1   传…" gives "0755-1". The company
// name sits between "立即免费下载" and the address label. The 14 bytes of the fax label are two GBK
// characters of two bytes each, eight blanks and a two-byte colon.
INSTANTIATE_TEST_SUITE_P(
    DetailLayout, ContactReaderTest,
    ::testing::Values(ReadCase{"TwoLabelsOnOneLine", &TestPortalA(), kDetail,
                               Page({"电        话：0755-1   传        真：0755-2"_gbk,
                                     "地        址：深圳市   移动电话：139"_gbk}),
                               CompanyRecord{.phone = "0755-1",
                                             .mobile = "139",
                                             .fax = "0755-2",
                                             .member_code = "acme77",
                                             .address = "深圳市"_gbk}},
                      ReadCase{"CompanyAndAddress", &TestPortalA(), kDetail,
                               Page({"立即免费下载深圳某某公司地        址：深圳市南山区"_gbk}),
                               CompanyRecord{.company_name = "深圳某某公司"_gbk,
                                             .member_code = "acme77",
                                             .address = "深圳市南山区"_gbk}},
                      ReadCase{"ContactPostCodeWebSite", &TestPortalA(), kDetail,
                               Page({"联系方式您可以通过以下方式联系该公司"_gbk, "李女士女士"_gbk,
                                     "邮        编：518000"_gbk, "公司网址：www.acme.com"_gbk}),
                               CompanyRecord{.contact = "李女士"_gbk,
                                             .web_site = "www.acme.com",
                                             .member_code = "acme77",
                                             .post_code = "518000"}},
                      // The value is cut together with its label: 14 + 240 bytes fit.
                      ReadCase{
                          "CutBeforeHalfCharacter", &TestPortalA(), kDetail,
                          Page({"传        真："_gbk + std::string(240, '7') + "中"_gbk}),
                          CompanyRecord{.fax = std::string(240, '7'), .member_code = "acme77"}}),
    CaseName);

// The layouts that run depend only on the marks in the address. With no mark, readable labels
// still give no row, and an empty page gives none even with a mark. When both marks appear, the
// member-id layout runs after the shop layout, so its member code "q9" replaces "acme" in the
// record.
INSTANTIATE_TEST_SUITE_P(
    Marks, ContactReaderTest,
    ::testing::Values(
        ReadCase{"NoMarkNoRow", &TestPortalA(), "http://www.a.example.com/company/other.htm",
                 Page({"联系人：张三"_gbk, "移动电话：139"_gbk}), std::nullopt},
        // Every mark the address carries runs its layout on the same record.
        ReadCase{"TwoMarksRunTwoLayouts", &TestPortalA(),
                 "http://acme.shop.a.example.com/athena/contact/company_contact.htm?member_id=q9",
                 Page({"联系人：张三"_gbk, "电话：0755-1 移动电话：139 传真：0755-2"_gbk}),
                 CompanyRecord{.contact = "张三"_gbk,
                               .phone = "0755-1 ",
                               .mobile = "139",
                               .fax = "0755-2",
                               .member_code = "q9"}},
        // The later layout's value wins even when it is empty: the member-id
        // layout's empty contact replaces the shop layout's name.
        ReadCase{"LaterLayoutsEmptyValueWins", &TestPortalA(),
                 "http://acme.shop.a.example.com/athena/contact/company_contact.htm?member_id=q9",
                 Page({"联系方式您可以通过以下方式联系该公司"_gbk, "", "联系人：张三"_gbk,
                       "移动电话：139"_gbk}),
                 CompanyRecord{.mobile = "139", .member_code = "q9"}},
        ReadCase{"EmptyPageStillHasNoRow", &TestPortalA(), kShop, "", std::nullopt}),
    CaseName);

}  // namespace
}  // namespace quorvana::testing
