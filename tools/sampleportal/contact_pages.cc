#include "sampleportal/contact_pages.h"

#include "text/gbk_literal.h"

namespace quorvana::sampleportal {

namespace {

using namespace text::literals;

using Lines = std::vector<std::string>;

// The nine fields in record order.
CompanyRecord Row(std::string name, std::string contact, std::string phone, std::string mobile,
                  std::string fax, std::string website, std::string member, std::string postcode,
                  std::string address) {
  return CompanyRecord{std::move(name),   std::move(contact),  std::move(phone),
                       std::move(mobile), std::move(fax),      std::move(website),
                       std::move(member), std::move(postcode), std::move(address)};
}

// "139—1234—5678": how the member-id layout sometimes groups a mobile number.
std::string DashedMobile(const std::string& mobile) {
  return mobile.substr(0, 3) + "—"_gbk + mobile.substr(3, 4) + "—"_gbk + mobile.substr(7);
}

// Shop layout: trimmed lines, labels with four spaces, the contact on the line
// after "联系方式" or after "联系人：", the name before " 地址：".
ContactPage ShopPage(int variant, const Company& c, const std::string& m) {
  const std::string name_line = c.name + " 地址："_gbk + c.city;
  switch (variant) {
    case 0:
      return {
          "联系方式"_gbk,
          Lines{"联系我们"_gbk, name_line, "联系方式"_gbk, c.FullName() + " 在线洽谈"_gbk,
                "电    话："_gbk + c.phone, "移动电话："_gbk + c.mobile, "传    真："_gbk + c.fax,
                "地    址："_gbk + c.address, "邮    编："_gbk + c.postcode,
                "公司主页："_gbk + c.website},
          Row(c.name, c.FullName(), c.phone, c.mobile, c.fax, c.website, m, c.postcode, c.address)};
    case 1:
      // "联系人：" after the "联系方式" block wins, cut just past the "）".
      return {"联系方式"_gbk,
              Lines{"联系我们"_gbk, name_line, "联系方式"_gbk, c.FullName() + " 在线洽谈"_gbk,
                    "联系人："_gbk + c.FullName() + "（"_gbk + c.title + "） 在线洽谈"_gbk,
                    "移动电话："_gbk + c.mobile, "地    址："_gbk + c.address},
              Row(c.name, c.FullName() + "（"_gbk + c.title + "）"_gbk, "", c.mobile, "", "", m, "",
                  c.address)};
    case 2:
      // Telephone, address, post code and home page only: no row.
      return {"联系方式"_gbk,
              Lines{"联系我们"_gbk, "电    话："_gbk + c.phone, "地    址："_gbk + c.address,
                    "邮    编："_gbk + c.postcode, "公司主页："_gbk + c.website},
              std::nullopt};
    default:
      // The later, empty fax line wins.
      return {"联系方式"_gbk,
              Lines{"联系我们"_gbk, name_line, "传    真："_gbk + c.fax, "电    话："_gbk + c.phone,
                    "传    真："_gbk, "地    址："_gbk + c.address},
              Row(c.name, "", c.phone, "", "", "", m, "", c.address)};
  }
}

// Member-id layout: lines as read; values end at the next "：" or blank, so
// numbers share lines with the label that follows them.
ContactPage MemberIdPage(int variant, const Company& c, const std::string& m) {
  const std::string download = "立即免费下载 "_gbk + c.name + " 企业名片"_gbk;
  const std::string intro = "联系方式您可以通过以下方式联系该公司"_gbk;
  switch (variant) {
    case 0:
      return {"联系方式"_gbk,
              Lines{download, intro, "  " + c.surname + c.honorific + "  ",
                    "电话："_gbk + c.phone + "移动电话："_gbk + c.mobile + " 传真："_gbk + c.fax +
                        " 工作日"_gbk,
                    "地        址："_gbk + c.address,
                    "邮        编："_gbk + c.postcode + "传真："_gbk + c.fax + " 工作日"_gbk},
              Row(c.name, c.surname + c.honorific, c.phone, c.mobile, c.fax, "", m, c.postcode,
                  c.address)};
    case 1:
      // One line of telephone, mobile and fax: the telephone keeps the blank
      // before "移动电话"; the doubled honorific is folded.
      return {"联系方式"_gbk,
              Lines{download, intro, c.surname + c.honorific + c.honorific,
                    "电话："_gbk + c.phone + " 移动电话："_gbk + c.mobile + " 传真："_gbk + c.fax +
                        " 工作日"_gbk,
                    "地        址："_gbk + c.address},
              Row(c.name, c.surname + c.honorific, c.phone + " ", c.mobile, c.fax, "", m, "",
                  c.address)};
    case 2:
      // Mobile only, grouped with "—"; its "话：" also empties the telephone.
      return {"联系方式"_gbk,
              Lines{"企业名片"_gbk, "移动电话："_gbk + DashedMobile(c.mobile) + " 微信同号"_gbk,
                    "地        址："_gbk + c.address},
              Row("", "", "", c.mobile, "", "", m, "", c.address)};
    default:
      return {"联系方式"_gbk,
              Lines{"企业名片"_gbk, "电话："_gbk + c.phone, "地        址："_gbk + c.address},
              std::nullopt};
  }
}

// Detail layout: lines as read, labels with eight spaces, a value ends at
// the next label on its line.
ContactPage DetailPage(int variant, const Company& c, const std::string& m) {
  const std::string intro = "联系方式您可以通过以下方式联系该公司"_gbk;
  switch (variant) {
    case 0:
      return {
          "公司详情"_gbk,
          Lines{"立即免费下载"_gbk + c.name + "地        址："_gbk + c.address, intro, c.FullName(),
                "电        话："_gbk + c.phone + "   传        真："_gbk + c.fax,
                "移动电话："_gbk + c.mobile,
                "邮        编："_gbk + c.postcode + "   公司网址："_gbk + c.website},
          Row(c.name, c.FullName(), c.phone, c.mobile, c.fax, c.website, m, c.postcode, c.address)};
    case 1:
      return {"公司详情"_gbk,
              Lines{"立即免费下载"_gbk + c.name, intro, c.surname + c.honorific + c.honorific,
                    "电        话："_gbk + c.phone, "地        址："_gbk + c.address,
                    "公司网址："_gbk + c.website},
              Row(c.name, c.surname + c.honorific, c.phone, "", "", c.website, m, "", c.address)};
    case 2:
      // Mobile only is enough for a row.
      return {"公司详情"_gbk,
              Lines{"企业详情"_gbk, "电        话："_gbk + c.phone, "移动电话："_gbk + c.mobile,
                    "地        址："_gbk + c.address},
              Row("", "", c.phone, c.mobile, "", "", m, "", c.address)};
    default:
      // Telephone and address, an empty fax label: no row.
      return {"公司详情"_gbk,
              Lines{"企业详情"_gbk, "电        话："_gbk + c.phone + "   传        真："_gbk,
                    "地        址："_gbk + c.address},
              std::nullopt};
  }
}

// Business card: line 1 the company, line 2 the contact; every value is the
// text after the line's first "：".
ContactPage BusinessCardPage(int variant, const Company& c, const std::string& m) {
  const std::string header = "商铺名片"_gbk;
  switch (variant) {
    case 0:
      return {
          "商铺名片"_gbk,
          Lines{header, c.name, c.FullName(), "电话："_gbk + c.phone, "手机："_gbk + c.mobile,
                "传真："_gbk + c.fax, "地址："_gbk + c.address, "邮编："_gbk + c.postcode,
                "网址："_gbk + c.website},
          Row(c.name, c.FullName(), c.phone, c.mobile, c.fax, c.website, m, c.postcode, c.address)};
    case 1:
      // The web site on the line after "网址：", its leading blanks kept.
      return {"商铺名片"_gbk,
              Lines{header, c.name, c.FullName(), "电话："_gbk + c.phone, "地址："_gbk + c.address,
                    "网址："_gbk, "    " + c.website},
              Row(c.name, c.FullName(), c.phone, "", "", "    " + c.website, m, "", c.address)};
    case 2: {
      // Telephone and fax on one line: both fields get all after the first colon.
      std::string both = c.phone + "  传真："_gbk + c.fax;
      return {"商铺名片"_gbk,
              Lines{header, c.name, c.FullName(), "电话："_gbk + both, "地址："_gbk + c.address},
              Row(c.name, c.FullName(), both, "", both, "", m, "", c.address)};
    }
    case 3:
      return {"商铺名片"_gbk,
              Lines{header, c.name, c.FullName(), "电话："_gbk + c.phone, "地址："_gbk + c.address,
                    "邮编："_gbk + c.postcode},
              std::nullopt};
    default:
      // Fax only; no dot on the line after "网址："; an empty later "手机：" wins.
      return {"商铺名片"_gbk,
              Lines{header, c.name, c.FullName(), "传真："_gbk + c.fax, "网址："_gbk, "暂无"_gbk,
                    "手机："_gbk + c.mobile, "手机："_gbk},
              Row(c.name, c.FullName(), "", "", c.fax, "", m, "", "")};
  }
}

// Communion page: trimmed lines, every label but the company's opens its line.
ContactPage CommunionPage(int variant, const Company& c, const std::string& m) {
  switch (variant) {
    case 0:
      return {"联系我们"_gbk,
              Lines{"企业黄页 公司名称："_gbk + c.name,
                    "  联系人："_gbk + c.surname + " " + c.title, "联系电话："_gbk + c.phone,
                    "手机："_gbk + c.mobile, "传真："_gbk + c.fax, "邮编："_gbk + c.postcode,
                    "公司地址："_gbk + c.address, "公司主页："_gbk + c.website},
              Row(c.name, c.surname + " " + c.title, c.phone, c.mobile, c.fax, c.website, m,
                  c.postcode, c.address)};
    case 1:
      // Telephone only is enough; a label after other text is not read.
      return {"联系我们"_gbk,
              Lines{"公司名称："_gbk + c.name, "联系电话："_gbk + c.phone,
                    "值班 联系电话："_gbk + c.mobile},
              Row(c.name, "", c.phone, "", "", "", m, "", "")};
    case 2:
      return {"联系我们"_gbk,
              Lines{"公司名称："_gbk + c.name, "联系人："_gbk + c.FullName(),
                    "公司地址："_gbk + c.address, "邮编："_gbk + c.postcode},
              std::nullopt};
    default:
      return {"联系我们"_gbk,
              Lines{"公司名称："_gbk + c.name, "联系人："_gbk + c.FullName(), "传真："_gbk + c.fax,
                    "手机："_gbk + c.mobile, "传真："_gbk},
              Row(c.name, c.FullName(), "", c.mobile, "", "", m, "", "")};
  }
}

}  // namespace

int VariantCount(ContactLayout layout) { return layout == ContactLayout::kBusinessCard ? 5 : 4; }

ContactPage BuildContactPage(ContactLayout layout, int variant, const Company& company,
                             const std::string& member_code) {
  variant %= VariantCount(layout);
  switch (layout) {
    case ContactLayout::kShop:
      return ShopPage(variant, company, member_code);
    case ContactLayout::kMemberId:
      return MemberIdPage(variant, company, member_code);
    case ContactLayout::kDetail:
      return DetailPage(variant, company, member_code);
    case ContactLayout::kBusinessCard:
      return BusinessCardPage(variant, company, member_code);
    case ContactLayout::kCommunion:
      return CommunionPage(variant, company, member_code);
  }
  return {};
}

}  // namespace quorvana::sampleportal
