/*
 * Builds one search result page of a sample portal for a keyword and a page number. PageBuilder
 * gathers escaped text and link blocks and records every link address in document order, so the
 * returned link list matches the HTML. The listing loop picks each company's link form and page
 * variant from its position over all pages. Where the shared company's contact page yields a
 * mergeable row, the loop swaps that company in. Each company link is surrounded by the portal's
 * skipped links. Duplicate links to the first company and a pager close the page.
 */
#include "sampleportal/result_pages.h"

#include <utility>

#include "sampleportal/html_page.h"
#include "sampleportal/portal_addresses.h"
#include "sampleportal/sample_portal_pages.h"
#include "text/gbk_literal.h"
#include "text/gbk_text.h"

namespace quorvana::sampleportal {

namespace {

using namespace text::literals;

// Collects the blocks of a page and, in document order, the links in them.
class PageBuilder {
 public:
  void Text(std::string_view line) { blocks_.push_back(HtmlEscape(line)); }
  // The links of one call share a block, separated by two blanks. Each address is also appended to
  // links_, so the link list follows the block order.
  void Links(const std::vector<std::pair<std::string, std::string>>& links) {
    std::string block;
    for (const auto& [address, caption] : links) {
      if (!block.empty()) block += "  ";
      block += Link(address, caption);
      links_.push_back(address);
    }
    blocks_.push_back(block);
  }
  // Moves links_ out, so one builder gives one page.
  ResultPage Finish(std::string_view title, std::vector<Listing> listings) {
    return {std::move(listings), std::move(links_), HtmlBlocksPage(title, blocks_)};
  }

 private:
  std::vector<std::string> blocks_;
  std::vector<std::string> links_;
};

// Only ASCII a to z change; every other byte, non-ASCII bytes included, is kept.
std::string Upper(std::string_view ascii) {
  std::string out(ascii);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

// Whether the contact page of `member`, listed by `form`, gives a row with
// the company's name whose numbers are all the company's own (blanks around
// them aside): a row the directory can merge by name and number.
bool GivesMergeableRow(const PortalHosts& hosts, std::uint64_t seed, const Portal& portal,
                       LinkForm form, const std::string& member) {
  // The address goes through the same parse and build steps that a request to it would, so the
  // check sees the page Serve would give.
  SplitAddress address = Split(ContactAddress(hosts, form, member));
  auto request = ParseContactRequest(hosts, address.host, address.target);
  if (!request) return false;
  Company company = MakeCompany(seed, portal, member);
  ContactPage page =
      BuildContactPage(request->layout, VariantDigit(member), company, request->member_code);
  if (!page.expected || page.expected->company_name.empty()) return false;
  const std::pair<const std::string&, const std::string&> numbers[] = {
      {page.expected->phone, company.phone},
      {page.expected->mobile, company.mobile},
      {page.expected->fax, company.fax}};
  // Empty numbers are skipped and any trimmed mismatch rejects the row. For example, a phone of "
  // 123" against an own "123" passes, but three empty numbers give false.
  bool any = false;
  for (const auto& [read, own] : numbers) {
    if (read.empty()) continue;
    if (text::Trimmed(read) != own) return false;
    any = true;
  }
  return any;
}

}  // namespace

ResultPage BuildResultPage(const PortalHosts& hosts, const PortalSettings& settings,
                           const Portal& portal, std::string_view keyword, int page) {
  // The result is dereferenced unchecked, so the portal must have sample pages.
  const SamplePortalPages& pages = *SamplePagesOf(portal);
  SearchAddress search = BuildSearchAddress(portal, hosts, keyword);
  const std::string& search_host = hosts.Get(portal.search->host_key);
  PageBuilder builder;
  std::string heading = portal.name + " 公司搜索："_gbk + std::string(keyword) + " 第"_gbk +
                        text::Decimal(page) + "页"_gbk;
  builder.Text(heading);
  builder.Links({{"http://" + search_host + "/", "首页"_gbk},
                 {LoginAddress(portal, hosts), "登录"_gbk},
                 {"http://help.example.org/", "帮助中心"_gbk}});

  std::vector<Listing> listings;
  bool listed = page >= 1 && page <= settings.last_page;
  bool shared_listed = false;
  for (int i = 0; listed && i < settings.companies_per_page; ++i) {
    // The company's position over all pages drives the rotation.
    int ordinal = (page - 1) * settings.companies_per_page + i;
    const int forms = static_cast<int>(pages.link_forms.size());
    LinkForm form = pages.link_forms[static_cast<std::size_t>(ordinal % forms)];
    int variant = (ordinal / forms) % 10;
    std::string member = MakeMember(settings.seed, portal, keyword, page, i, variant);
    // Only the first place whose form and variant give a mergeable row takes the shared company;
    // later places keep their own.
    if (!shared_listed) {
      std::string shared =
          MakeSharedMember(settings.seed, portal, (page - 1) % kSharedCompanies, variant);
      if (GivesMergeableRow(hosts, settings.seed, portal, form, shared)) {
        member = shared;
        shared_listed = true;
      }
    }
    Company company = MakeCompany(settings.seed, portal, member);
    std::vector<std::pair<std::string, std::string>> links = {
        {CompanyLink(hosts, form, member), company.name}};
    for (auto& skipped : pages.skipped_links(hosts, member, i)) links.push_back(skipped);
    builder.Links(links);
    builder.Text(company.city + " " + company.FullName());
    listings.push_back({member, form, ContactAddress(hosts, form, member)});
  }
  if (listings.empty()) {
    builder.Text("没有找到与“"_gbk + std::string(keyword) + "”相关的公司"_gbk);
  } else {
    const Listing& first = listings.front();
    builder.Links({{CompanyLink(hosts, first.form, first.member), "推荐企业"_gbk},
                   {CompanyLink(hosts, first.form, Upper(first.member)), "推荐企业"_gbk}});
  }

  std::vector<std::pair<std::string, std::string>> pager;
  if (page > 1) pager.push_back({ResultPageUrl(portal, search, page - 1), "上一页"_gbk});
  // The next link is written on every page, including pages past last_page where nothing is
  // listed.
  pager.push_back({ResultPageUrl(portal, search, page + 1), "下一页"_gbk});
  builder.Links(pager);
  return builder.Finish(heading, std::move(listings));
}

}  // namespace quorvana::sampleportal
