// The page readers at their sizes of concern: a result page of 100,000 links
// (aim: under 50 ms) and a contact page of 1 MB body text (aim: under 5 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "extract/contact_reader.h"
#include "extract/link_harvester.h"
#include "portals/portal_hosts.h"
#include "portals/portal_registry.h"
#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using namespace text::literals;

// The searchable portals by letter, in portal order: 'A' is "阿里巴巴".
const Portal& PortalByLetter(char letter) {
  // Maps 'A' to index 0 and 'C' to index 2. The letter must fall within the number of registered
  // portals.
  return *Portals()[static_cast<std::size_t>(letter - 'A')];
}

// A result page as the portals print them: mostly navigation and offer
// links, a company's links several times over.
std::vector<std::string> ResultPageLinks(char portal, int count) {
  // Each pass adds the portal's own links (4 for 'A', 2 for 'B', 1 for any other letter), then an
  // offer link and a javascript link. Passes continue until count is reached, and the resize trims
  // the overshoot: for 'A', 16667 passes of 6 links give 100002, which is cut to 100000.
  std::vector<std::string> links;
  links.reserve(static_cast<std::size_t>(count));
  for (int i = 0; links.size() < static_cast<std::size_t>(count); ++i) {
    // Since i / 3 is the member number, passes 0, 1 and 2 all name member0, so each company's
    // links repeat.
    std::string m = "member" + std::to_string(i / 3);  // three links per company
    switch (portal) {
      case 'A':
        links.push_back("http://" + m + ".shop.a.example.com/");
        links.push_back("http://company.a-dir.example.com/athena/" + m + ".html");
        links.push_back("http://www.a.example.com/company/detail/" + m + ".html");
        links.push_back("http://detail.a.example.com/company/detail/" + m + ".html");
        break;
      case 'B':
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

// The links are built outside the timed loop. The queue is never cleared, so every iteration after
// the first harvests into what earlier ones queued.
void BM_HarvestLinks(benchmark::State& state, char portal) {
  std::vector<std::string> links = ResultPageLinks(portal, static_cast<int>(state.range(0)));
  PortalHosts hosts;
  LinkQueue queue;
  for (auto _ : state) {
    HarvestLinks(PortalByLetter(portal), hosts, links, queue);
    benchmark::DoNotOptimize(queue.Count());
  }
  state.counters["queued"] = queue.Count();
  // Items are the links given per iteration, so the report reads as links per second.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_HarvestLinks, PortalA, 'A')->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HarvestLinks, PortalB, 'B')->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HarvestLinks, PortalC, 'C')->Arg(100000)->Unit(benchmark::kMillisecond);

// A long contact page: the portal's labelled lines among filler text.
std::string ContactBody(const std::vector<std::string>& block, std::size_t bytes) {
  // Whole blocks are appended until the size reaches bytes, so the body can run past it by up to
  // one block. The block must not be empty, or the loop never ends.
  std::string body;
  body.reserve(bytes + 4096);
  while (body.size() < bytes) {
    for (const std::string& line : block) body += line + "\r\n";
  }
  return body;
}

void BM_ReadContactText(benchmark::State& state, char portal, const char* url,
                        std::vector<std::string> block) {
  std::string body = ContactBody(block, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadContactText(PortalByLetter(portal), body, url));
  }
  // Bytes are counted from the real body size, including the overshoot.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}

// The third line is plain ASCII and needs no conversion.
const std::vector<std::string> kFiller = {
    "深圳市某某机械设备有限公司是一家专业生产各类机械设备的企业，产品远销海内外。"_gbk,
    "   主营产品：数控机床  冲床  剪板机  折弯机  液压机  "_gbk,
    "Copyright 2006-2010 All Rights Reserved"};

// The labelled lines come before the filler in each block, so they recur all through the 1 MB
// body, not just once.
std::vector<std::string> With(std::vector<std::string> labelled) {
  labelled.insert(labelled.end(), kFiller.begin(), kFiller.end());
  return labelled;
}

BENCHMARK_CAPTURE(BM_ReadContactText, PortalAShop, 'A',
                  "http://acme.shop.a.example.com/athena/contact/acme.html",
                  With({"联系方式"_gbk, "张三 在线洽谈"_gbk, "联系人：李四（经理）"_gbk,
                        "电    话：0755-1"_gbk, "移动电话：139"_gbk, "传    真：0755-2"_gbk,
                        "地    址：深圳市南山区"_gbk}))
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);
// In this layout a label and its value run together with other text on one line.
BENCHMARK_CAPTURE(BM_ReadContactText, PortalADetail, 'A',
                  "http://detail.a.example.com/company/detail/contact/acme.html",
                  With({"立即免费下载深圳某某公司地        址：深圳市"_gbk,
                        "电        话：0755-1   传        真：0755-2"_gbk, "移动电话：139"_gbk,
                        "联系方式您可以通过以下方式联系该公司"_gbk, "张先生先生"_gbk}))
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);
// The web address comes on the line after its label.
BENCHMARK_CAPTURE(BM_ReadContactText, PortalB, 'B',
                  "http://acme.b2b.b.example.com/pubinfo/businesscard.html",
                  With({"电话：0755-1 传真：0755-2"_gbk, "手机：139"_gbk, "网址："_gbk,
                        "  www.acme.com"}))
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadContactText, PortalC, 'C',
                  "http://acme.shop.c.example.com/communion.php?id=1",
                  With({"公司名称：某公司"_gbk, "联系人：张三"_gbk, "联系电话：0755-1"_gbk,
                        "传真：0755-2"_gbk}))
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvana

// Supplies main(), which runs every benchmark registered above.
BENCHMARK_MAIN();
