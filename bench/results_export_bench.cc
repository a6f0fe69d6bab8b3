// Writing a large results table: the autosave, the column list and CSV.
// Each write goes to a temporary file, is synced and renamed, as in use.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "results/list_export.h"
#include "session/autosaver.h"
#include "text/gbk_literal.h"

namespace quorvana {
namespace {

using namespace text::literals;

// Company name, phone, member code and address carry the row index, so no two rows are alike; the
// Chinese parts are GBK, as real rows are.
void Fill(ResultsTable& table, int rows) {
  for (int i = 0; i < rows; ++i) {
    CompanyRecord r;
    r.company_name = "深圳市某某机械设备有限公司"_gbk + std::to_string(i);
    r.contact = "张先生"_gbk;
    r.phone = "0755-8888" + std::to_string(i);
    r.mobile = "13800138000";
    r.fax = "0755-66666666";
    r.web_site = "http://www.example.com/";
    r.member_code = "member" + std::to_string(i);
    r.post_code = "518000";
    r.address = "广东省深圳市宝安区某某工业区第"_gbk + std::to_string(i) + "栋"_gbk;
    table.AppendRecord(r);
  }
}

// mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array; the trailing "/"
// lets callers append a file name directly.
std::string Folder() {
  char pattern[] = "/tmp/quorvana-bench-XXXXXX";
  return std::string(::mkdtemp(pattern)) + "/";
}

// Taking the writer as a template argument gives all three writers one loop; the table is filled
// once, outside the timing, and every iteration overwrites the same path.
template <void (*Write)(const std::string&, const ResultsTable&)>
void BM_Write(benchmark::State& state) {
  ResultsTable table;
  Fill(table, static_cast<int>(state.range(0)));
  std::string folder = Folder();
  std::string path = folder + "out.txt";
  for (auto _ : state) Write(path, table);
  std::filesystem::remove_all(folder);
  // Counting rows as items makes the report a rate of rows per second.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Fixes the column to phone numbers so WriteColumnList fits the two-argument form BM_Write takes.
void PhoneList(const std::string& path, const ResultsTable& table) {
  WriteColumnList(path, table, kExportPhone);
}

// Only the autosave is also timed at 1,000 rows.
BENCHMARK(BM_Write<WriteAutosaveFile>)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write<PhoneList>)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write<WriteCsv>)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvana
