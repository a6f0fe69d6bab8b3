// The crawl journal's cost: one row as the crawl writes it (one record, then
// the once-per-contact-page fdatasync), and reading back a journal of 10,000
// rows as a restore does. Files go to the current folder, so run it from the
// data folder's disk: `cd build/bin && ./journal_bench`.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "journal/crawl_journal.h"
#include "text/gbk_literal.h"

namespace {

using namespace quorvana;
using namespace quorvana::text::literals;

const char* const kPath = "journal_bench.dat";

CompanyRecord SampleRow(int n) {
  CompanyRecord r;
  r.company_name = "深圳市华强精密机械制造有限公司"_gbk + std::to_string(n);
  r.contact = "王经理"_gbk;
  r.phone = "0755-83456789";
  r.mobile = "13912345678";
  r.fax = "0755-83456780";
  r.web_site = "http://www.example.com.cn";
  r.member_code = "company";
  r.post_code = "518000";
  r.address = "广东省深圳市福田区华强北路1019号华强广场A座12楼"_gbk;
  return r;
}

JournalSearch Search() { return {"阿里巴巴"_gbk, "深圳 机械"_gbk, 8, 1, 0, "window"}; }

void BM_JournalRowDurable(benchmark::State& state) {
  CrawlJournal journal(kPath);
  journal.Begin(Search());
  const CompanyRecord row = SampleRow(1);
  int n = 0;
  for (auto _ : state) {
    journal.RowAppended(1, ++n, "http://china.example.com/company/abc/contactinfo.htm", row);
    if (state.range(0)) journal.Sync();
  }
  journal.Close();
  std::remove(kPath);
}
BENCHMARK(BM_JournalRowDurable)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RestoreRows(benchmark::State& state) {
  {
    CrawlJournal journal(kPath);
    journal.Begin(Search());
    std::vector<std::string> queue;
    for (int i = 0; i < 30; ++i) queue.push_back("http://china.example.com/c" + std::to_string(i));
    for (int i = 0; i < state.range(0); ++i) {
      if (i % 30 == 0) journal.ResultPageRead(1 + i / 30, queue);
      journal.RowAppended(1 + i / 30, i % 30 + 1, queue[i % 30], SampleRow(i));
    }
  }
  for (auto _ : state) {
    JournalContents contents = ReadCrawlJournal(kPath);
    benchmark::DoNotOptimize(contents.rows.data());
  }
  std::remove(kPath);
}
BENCHMARK(BM_RestoreRows)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
