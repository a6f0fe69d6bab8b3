#include "sampleportal/result_pages.h"

#include <array>
#include <utility>

#include "sampleportal/html_page.h"
#include "text/gbk_text.h"

namespace quorvana::sampleportal {

namespace {

// Collects the blocks of a page and, in document order, the links in them.
class PageBuilder {
 public:
  void Text(std::string_view line) { blocks_.push_back(HtmlEscape(line)); }
  void Links(const std::vector<std::pair<std::string, std::string>>& links) {
    std::string block;
    for (const auto& [address, caption] : links) {
      if (!block.empty()) block += "  ";
      block += Link(address, caption);
      links_.push_back(address);
    }
    blocks_.push_back(block);
  }
  ResultPage Finish(std::string_view title, std::vector<Listing> listings) {
    return {std::move(listings), std::move(links_), HtmlBlocksPage(title, blocks_)};
  }

 private:
  std::vector<std::string> blocks_;
  std::vector<std::string> links_;
};

std::string Upper(std::string_view ascii) {
  std::string out(ascii);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

// The harvester's "*.b2b." exclusions are literal, so those links only stay
// excluded while the shop domain itself starts with "b2b.".
bool HasB2bLabel(const PortalHosts& hosts) { return hosts.PortalBShopDomain.starts_with("b2b."); }

// The links around a company that no rule may queue.
std::vector<std::pair<std::string, std::string>> SkippedLinks(const PortalHosts& hosts,
                                                              PortalId portal, const std::string& m,
                                                              int index) {
  switch (portal) {
    case PortalId::kA:
      return {
          {"http://" + m + "." + hosts.PortalAShopDomain + "/page/creditdetail.html", "诚信档案"},
          {"http://" + hosts.PortalACompanyHost + "/athena/offerlist/" + m + ".html", "供应产品"},
          {"http://" + hosts.PortalAMainHost + "/company/detail/intro/" + m + ".html", "公司介绍"},
          {"http://" + hosts.PortalADetailHost + "/company/detail/contact/" + m + ".html",
           "联系方式"}};
    case PortalId::kB: {
      std::vector<std::pair<std::string, std::string>> links = {
          {"http://" + m + "." + hosts.PortalBShopDomain + "/products/list.html", "产品列表"},
          {"http://allies." + hosts.PortalBShopDomain + "/" + m + "/", "商盟"}};
      static constexpr std::array<const char*, 3> kServiceHosts = {"info.", "my.", "active."};
      if (HasB2bLabel(hosts)) {
        links.push_back({"http://" +
                             std::string(kServiceHosts[static_cast<std::size_t>(index) % 3]) +
                             hosts.PortalBShopDomain + "/" + m + "/",
                         "商情"});
      }
      return links;
    }
    default:
      return {{"http://" + m + "." + hosts.PortalCShopDomain + "/communion.php?go=intro.html",
               "公司简介"},
              {"http://" + m + "." + hosts.PortalCShopDomain + "/products.html", "产品展示"}};
  }
}

}  // namespace

ResultPage BuildResultPage(const PortalHosts& hosts, const PortalSettings& settings,
                           PortalId portal, std::string_view keyword, int page) {
  const PortalProfile& profile = *FindPortal(PortalName(portal));
  SearchAddress search = BuildSearchAddress(profile, hosts, keyword);
  const std::string& search_host = portal == PortalId::kA   ? hosts.PortalASearchHost
                                   : portal == PortalId::kB ? hosts.PortalBSearchHost
                                                            : hosts.PortalCSearchHost;
  PageBuilder builder;
  std::string heading =
      profile.Name() + " 公司搜索：" + std::string(keyword) + " 第" + text::Decimal(page) + "页";
  builder.Text(heading);
  builder.Links({{"http://" + search_host + "/", "首页"},
                 {LoginAddress(profile, hosts), "登录"},
                 {"http://help.example.org/", "帮助中心"}});

  std::vector<Listing> listings;
  bool listed = page >= 1 && page <= settings.last_page;
  for (int i = 0; listed && i < settings.companies_per_page; ++i) {
    // The company's position over all pages drives the rotation.
    int ordinal = (page - 1) * settings.companies_per_page + i;
    LinkForm form;
    int variant;
    if (portal == PortalId::kA) {
      static constexpr std::array<LinkForm, 4> kForms = {
          LinkForm::kShopHome, LinkForm::kDirectory, LinkForm::kMainDetail, LinkForm::kDetailHost};
      form = kForms[static_cast<std::size_t>(ordinal % 4)];
      variant = (ordinal / 4) % 10;
    } else {
      form = portal == PortalId::kB ? LinkForm::kCardShop : LinkForm::kCommunion;
      variant = ordinal % 10;
    }
    std::string member = MakeMember(settings.seed, portal, keyword, page, i, variant);
    Company company = MakeCompany(settings.seed, portal, member);
    std::vector<std::pair<std::string, std::string>> links = {
        {CompanyLink(hosts, form, member), company.name}};
    for (auto& skipped : SkippedLinks(hosts, portal, member, i)) links.push_back(skipped);
    builder.Links(links);
    builder.Text(company.city + " " + company.FullName());
    listings.push_back({member, form, ContactAddress(hosts, form, member)});
  }
  if (listings.empty()) {
    builder.Text("没有找到与“" + std::string(keyword) + "”相关的公司");
  } else {
    const Listing& first = listings.front();
    builder.Links({{CompanyLink(hosts, first.form, first.member), "推荐企业"},
                   {CompanyLink(hosts, first.form, Upper(first.member)), "推荐企业"}});
  }

  std::vector<std::pair<std::string, std::string>> pager;
  if (page > 1) pager.push_back({ResultPageUrl(profile, search, page - 1), "上一页"});
  pager.push_back({ResultPageUrl(profile, search, page + 1), "下一页"});
  builder.Links(pager);
  return builder.Finish(heading, std::move(listings));
}

}  // namespace quorvana::sampleportal
