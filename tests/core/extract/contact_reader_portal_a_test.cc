// The three contact-page layouts of "阿里巴巴", chosen by the loaded address.
#include <gtest/gtest.h>

#include "reader_cases.h"

namespace quorvana::testing {
namespace {

const char kShop[] = "http://acme.shop.a.example.com/athena/contact/acme.html";
const char kMemberId[] = "http://www.a.example.com/company/company_contact.htm?member_id=acme88";
const char kDetail[] = "http://detail.a.example.com/company/detail/contact/acme77.html";

// The one test of every reader table, here and in the other reader files.
TEST_P(ContactReaderTest, ReadsTheRecord) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(ReadContactText(c.portal, c.body, c.url), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ShopLayout, ContactReaderTest,
    ::testing::Values(
        ReadCase{"ContactUnderHeading", PortalId::kA, kShop,
                 Page({"联系方式", "  张三 在线洽谈 查看更多资料", "电    话：0755-1"}),
                 CompanyRecord{.contact = "张三", .phone = "0755-1", .member_code = "acme"}},
        ReadCase{"LaterContactLabelWins", PortalId::kA, kShop,
                 Page({"联系方式", "张三 在线洽谈", "联系人：李四"}),
                 CompanyRecord{.contact = "李四", .member_code = "acme"}},
        ReadCase{"ContactThroughBracketBeforeBlank", PortalId::kA, kShop,
                 Page({"联系人：王五（经理） 在线洽谈"}),
                 CompanyRecord{.contact = "王五（经理）", .member_code = "acme"}},
        // No half of the character after the bracket stays behind.
        ReadCase{"ContactThroughBracketBeforeCharacter", PortalId::kA, kShop,
                 Page({"联系人：王五（经理）在线洽谈"}),
                 CompanyRecord{.contact = "王五（经理）", .member_code = "acme"}},
        // "地址：" names the company; only "地    址：" is the address.
        ReadCase{"CompanyBeforeTownLabel", PortalId::kA, kShop, Page({"深圳某某公司 地址：深圳"}),
                 CompanyRecord{.company_name = "深圳某某公司", .member_code = "acme"}},
        ReadCase{
            "AllLabels", PortalId::kA, kShop,
            Page({"公司主页：http://acme.example.com", "邮    编：518000", "地    址：深圳市南山区",
                  "传    真：0755-2", "移动电话：13900000000", "  电    话： 0755-1 "}),
            CompanyRecord{.phone = "0755-1",
                          .mobile = "13900000000",
                          .fax = "0755-2",
                          .web_site = "http://acme.example.com",
                          .member_code = "acme",
                          .post_code = "518000",
                          .address = "深圳市南山区"}},
        ReadCase{"PhoneAndAddressAddNoRow", PortalId::kA, kShop,
                 Page({"电    话：0755-1", "地    址：深圳", "公司主页：www.acme.com"}),
                 std::nullopt},
        ReadCase{"LastMatchWinsEvenEmpty", PortalId::kA, kShop,
                 Page({"传    真：0755-2", "移动电话：139", "传    真："}),
                 CompanyRecord{.mobile = "139", .member_code = "acme"}},
        ReadCase{"CutBeforeHalfCharacter", PortalId::kA, kShop,
                 Page({"地    址：" + k254 + "中文", "传    真：1"}),
                 CompanyRecord{.fax = "1", .member_code = "acme", .address = k254}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    MemberIdLayout, ContactReaderTest,
    ::testing::Values(
        ReadCase{"CompanyName", PortalId::kA, kMemberId,
                 Page({"立即免费下载 深圳某某公司 企业会员"}),
                 CompanyRecord{.company_name = "深圳某某公司", .member_code = "acme88"}},
        // A name that ends the line is kept.
        ReadCase{"CompanyNameEndingTheLine", PortalId::kA, kMemberId,
                 Page({"立即免费下载 深圳某某公司"}),
                 CompanyRecord{.company_name = "深圳某某公司", .member_code = "acme88"}},
        ReadCase{"ContactWithDoubledTitle", PortalId::kA, kMemberId,
                 Page({"联系方式您可以通过以下方式联系该公司", "  张先生先生 "}),
                 CompanyRecord{.contact = "张先生", .member_code = "acme88"}},
        // The telephone keeps its blank; a fax that ends the line is kept.
        ReadCase{
            "PhoneMobileFaxOnOneLine", PortalId::kA, kMemberId,
            Page({"电话：0755-1 移动电话：139—0000 传真：0755-2", "公司网址：www.acme.com"}),
            CompanyRecord{
                .phone = "0755-1 ", .mobile = "1390000", .fax = "0755-2", .member_code = "acme88"}},
        // "话：" also matches the mobile label: phone is overwritten, empty.
        ReadCase{"MobileAloneOnALine", PortalId::kA, kMemberId,
                 Page({"电话：0755-1 移动电话：139 传真：0755-2", "移动电话：13900000000"}),
                 CompanyRecord{.mobile = "13900000000", .fax = "0755-2", .member_code = "acme88"}},
        ReadCase{"AddressAfterFirstColonAndPostCode", PortalId::kA, kMemberId,
                 Page({"地        址：深圳市", "邮        编：518000 传真：0755-3",
                       "邮        编：518—001"}),
                 CompanyRecord{.fax = "0755-3",
                               .member_code = "acme88",
                               .post_code = "518001",
                               .address = "深圳市"}},
        ReadCase{"PostCodeBeforeFax", PortalId::kA, kMemberId,
                 Page({"邮        编：518000 传真：0755-3"}),
                 CompanyRecord{.fax = "0755-3", .member_code = "acme88", .post_code = "518000 "}},
        ReadCase{"CutBeforeHalfCharacter", PortalId::kA, kMemberId,
                 Page({"移动电话：" + k254 + "中"}),
                 CompanyRecord{.mobile = k254, .member_code = "acme88"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    DetailLayout, ContactReaderTest,
    ::testing::Values(ReadCase{"TwoLabelsOnOneLine", PortalId::kA, kDetail,
                               Page({"电        话：0755-1   传        真：0755-2",
                                     "地        址：深圳市   移动电话：139"}),
                               CompanyRecord{.phone = "0755-1",
                                             .mobile = "139",
                                             .fax = "0755-2",
                                             .member_code = "acme77",
                                             .address = "深圳市"}},
                      ReadCase{"CompanyAndAddress", PortalId::kA, kDetail,
                               Page({"立即免费下载深圳某某公司地        址：深圳市南山区"}),
                               CompanyRecord{.company_name = "深圳某某公司",
                                             .member_code = "acme77",
                                             .address = "深圳市南山区"}},
                      ReadCase{"ContactPostCodeWebSite", PortalId::kA, kDetail,
                               Page({"联系方式您可以通过以下方式联系该公司", "李女士女士",
                                     "邮        编：518000", "公司网址：www.acme.com"}),
                               CompanyRecord{.contact = "李女士",
                                             .web_site = "www.acme.com",
                                             .member_code = "acme77",
                                             .post_code = "518000"}},
                      // The value is cut together with its label: 14 + 240 bytes fit.
                      ReadCase{
                          "CutBeforeHalfCharacter", PortalId::kA, kDetail,
                          Page({"传        真：" + std::string(240, '7') + "中"}),
                          CompanyRecord{.fax = std::string(240, '7'), .member_code = "acme77"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Marks, ContactReaderTest,
    ::testing::Values(
        ReadCase{"NoMarkNoRow", PortalId::kA, "http://www.a.example.com/company/other.htm",
                 Page({"联系人：张三", "移动电话：139"}), std::nullopt},
        // Every mark the address carries runs its layout on the same record.
        ReadCase{"TwoMarksRunTwoLayouts", PortalId::kA,
                 "http://acme.shop.a.example.com/athena/contact/company_contact.htm?member_id=q9",
                 Page({"联系人：张三", "电话：0755-1 移动电话：139 传真：0755-2"}),
                 CompanyRecord{.contact = "张三",
                               .phone = "0755-1 ",
                               .mobile = "139",
                               .fax = "0755-2",
                               .member_code = "q9"}},
        ReadCase{"EmptyPageStillHasNoRow", PortalId::kA, kShop, "", std::nullopt}),
    CaseName);

}  // namespace
}  // namespace quorvana::testing
