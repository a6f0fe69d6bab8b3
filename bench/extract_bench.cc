// The page readers at their sizes of concern: a result page of 100,000 links
// (aim: under 50 ms) and a contact page of 1 MB body text (aim: under 5 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "crawl/page_host.h"
#include "crawl/portal_hosts.h"
#include "extract/contact_reader.h"
#include "extract/link_harvester.h"

namespace quorvana {
namespace {

class LinkListHost final : public PageHost {
 public:
  explicit LinkListHost(std::vector<std::string> links) : links_(std::move(links)) {}
  void Navigate(const std::string&) override {}
  bool HasDocument() override { return true; }
  bool IsDocumentComplete() const override { return true; }
  void ClearDocumentComplete() override {}
  std::string BodyText() override { return {}; }
  int LinkCount() override { return static_cast<int>(links_.size()); }
  std::string LinkAt(int index) override { return links_[static_cast<std::size_t>(index)]; }

 private:
  std::vector<std::string> links_;
};

// A result page as the portals print them: mostly navigation and offer
// links, a company's links several times over.
std::vector<std::string> ResultPageLinks(PortalId portal, int count) {
  std::vector<std::string> links;
  links.reserve(static_cast<std::size_t>(count));
  for (int i = 0; links.size() < static_cast<std::size_t>(count); ++i) {
    std::string m = "member" + std::to_string(i / 3);  // three links per company
    switch (portal) {
      case PortalId::kA:
        links.push_back("http://" + m + ".shop.a.example.com/");
        links.push_back("http://company.a-dir.example.com/athena/" + m + ".html");
        links.push_back("http://www.a.example.com/company/detail/" + m + ".html");
        links.push_back("http://detail.a.example.com/company/detail/" + m + ".html");
        break;
      case PortalId::kB:
        links.push_back("http://" + m + ".b2b.b.example.com/");
        links.push_back("http://" + m + ".b2b.b.example.com/products/list.html");
        break;
      default:
        links.push_back("http://" + m + ".shop.c.example.com/communion.php?id=" + m);
        break;
    }
    links.push_back("http://s.example.com/offer/" + std::to_string(i) + ".html?keyword=%C9%EE");
    links.push_back("javascript:void(0)");
  }
  links.resize(static_cast<std::size_t>(count));
  return links;
}

void BM_HarvestLinks(benchmark::State& state, PortalId portal) {
  LinkListHost host(ResultPageLinks(portal, static_cast<int>(state.range(0))));
  PortalHosts hosts;
  LinkQueue queue;
  for (auto _ : state) {
    HarvestLinks(portal, hosts, host, queue);
    benchmark::DoNotOptimize(queue.Count());
  }
  state.counters["queued"] = queue.Count();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_HarvestLinks, PortalA, PortalId::kA)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HarvestLinks, PortalB, PortalId::kB)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HarvestLinks, PortalC, PortalId::kC)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// A long contact page: the portal's labelled lines among filler text.
std::string ContactBody(const std::vector<std::string>& block, std::size_t bytes) {
  std::string body;
  body.reserve(bytes + 4096);
  while (body.size() < bytes) {
    for (const std::string& line : block) body += line + "\r\n";
  }
  return body;
}

void BM_ReadContactText(benchmark::State& state, PortalId portal, const char* url,
                        std::vector<std::string> block) {
  std::string body = ContactBody(block, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadContactText(portal, body, url));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}

const std::vector<std::string> kFiller = {
    "深圳市某某机械设备有限公司是一家专业生产各类机械设备的企业，产品远销海内外。",
    "   主营产品：数控机床  冲床  剪板机  折弯机  液压机  ",
    "Copyright 2006-2010 All Rights Reserved"};

std::vector<std::string> With(std::vector<std::string> labelled) {
  labelled.insert(labelled.end(), kFiller.begin(), kFiller.end());
  return labelled;
}

BENCHMARK_CAPTURE(BM_ReadContactText, PortalAShop, PortalId::kA,
                  "http://acme.shop.a.example.com/athena/contact/acme.html",
                  With({"联系方式", "张三 在线洽谈", "联系人：李四（经理）", "电    话：0755-1",
                        "移动电话：139", "传    真：0755-2", "地    址：深圳市南山区"}))
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadContactText, PortalADetail, PortalId::kA,
                  "http://detail.a.example.com/company/detail/contact/acme.html",
                  With({"立即免费下载深圳某某公司地        址：深圳市",
                        "电        话：0755-1   传        真：0755-2", "移动电话：139",
                        "联系方式您可以通过以下方式联系该公司", "张先生先生"}))
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadContactText, PortalB, PortalId::kB,
                  "http://acme.b2b.b.example.com/pubinfo/businesscard.html",
                  With({"电话：0755-1 传真：0755-2", "手机：139", "网址：", "  www.acme.com"}))
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadContactText, PortalC, PortalId::kC,
                  "http://acme.shop.c.example.com/communion.php?id=1",
                  With({"公司名称：某公司", "联系人：张三", "联系电话：0755-1", "传真：0755-2"}))
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvana

BENCHMARK_MAIN();
