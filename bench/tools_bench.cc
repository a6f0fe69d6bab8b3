// Throughput and peak memory of the two list tools over generated lists of
// 1,000,000 lines each (full records: about 148 MB; faxes: about 17.5 MB),
// written into /tmp (or the folder named by QUORVANA_BENCH_DIR) when the bench
// starts and removed at its end. The output is written as the tools always
// write: a temporary file synced and renamed over the target, so on a disk
// the figures include the sync.
//
// Peak memory is the process's ru_maxrss, which only grows: the converter
// runs first, so its figure is its own; the tidier's includes the converter's.
// Aims: the converter 1 GB/s and flat under 20 MB above the program's own
// size; the tidier 250 MB/s and under twice the input size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "text/gbk_literal.h"
#include "tools/fax_tidier.h"
#include "tools/field_converter.h"

namespace {

using namespace quorvana::text::literals;

constexpr int kLines = 1000000;

std::string g_records;
std::string g_faxes;
std::string g_output;

double PeakRssMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

long FileSize(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fclose(f);
  return size;
}

// Chinese text goes in through "%s", so the formats stay ASCII and checked.

// Streams the lines out so that generating costs no memory of its own.
template <typename LineFn>
void Generate(const std::string& path, LineFn line_for) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  char line[256];
  for (int i = 0; i < kLines; ++i) {
    int n = line_for(i, line, sizeof line);
    std::fwrite(line, 1, n, f);
  }
  std::fclose(f);
}

// A full record of typical length: about 148 bytes with its CR LF.
int RecordLine(int i, char* out, std::size_t size) {
  return std::snprintf(out, size,
                       "%sABC%s%06d|%s|0755-8%07d|138%08d|0755-2%07d|WWW.ABC%d.COM|abc%06d|"
                       "518000|%s%d%s\r\n",
                       "深圳市宝安区"_gbk.c_str(), "机械设备有限公司"_gbk.c_str(), i,
                       "张先生"_gbk.c_str(), i, i, i, i % 1000, i,
                       "深圳市宝安区西乡街道宝源路"_gbk.c_str(), i % 1000, "号"_gbk.c_str());
}

// A mix of the styles the tidier meets, about 17.5 bytes a line as in real
// fax lists: plain, full-width, country prefix, blanks.
int FaxLine(int i, char* out, std::size_t size) {
  switch (i % 4) {
    case 0:
      return std::snprintf(out, size, "0755-8%07d\r\n", i);
    case 1:
      return std::snprintf(out, size, "%s%07d\r\n", "０７５５-８"_gbk.c_str(), i);
    case 2:
      return std::snprintf(out, size, "86-755-8%07d\r\n", i);
    default:
      return std::snprintf(out, size, "0086 755 8%07d\r\n", i);
  }
}

void BM_ConvertFieldList(benchmark::State& state) {
  quorvana::tools::FieldSelection selection;
  selection.ticked = {true, false, true, false, true, true, false, false, false};
  selection.separator = ",";
  for (auto _ : state) {
    benchmark::DoNotOptimize(quorvana::tools::ConvertFieldList(g_records, g_output, selection));
  }
  state.SetBytesProcessed(state.iterations() * FileSize(g_records));
  state.counters["input_MB"] = FileSize(g_records) / 1048576.0;
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

void BM_FaxTidier(benchmark::State& state) {
  std::size_t kept = 0;
  for (auto _ : state) {
    quorvana::tools::FaxTidier tidier;
    kept = tidier.Run(g_faxes, g_output, quorvana::tools::DefaultRejectList());
  }
  state.SetBytesProcessed(state.iterations() * FileSize(g_faxes));
  state.counters["input_MB"] = FileSize(g_faxes) / 1048576.0;
  state.counters["kept"] = static_cast<double>(kept);
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

// Registered in this order on purpose: see the peak-memory note above.
BENCHMARK(BM_ConvertFieldList)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FaxTidier)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // QUORVANA_BENCH_DIR=/dev/shm takes the disk's sync out of the figures.
  const char* dir = std::getenv("QUORVANA_BENCH_DIR");
  std::string prefix = std::string(dir && *dir ? dir : "/tmp") + "/quorvana-tools-bench-" +
                       std::to_string(::getpid());
  g_records = prefix + "-records.txt";
  g_faxes = prefix + "-faxes.txt";
  g_output = prefix + "-out.txt";
  Generate(g_records, RecordLine);
  Generate(g_faxes, FaxLine);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(g_records.c_str());
  std::remove(g_faxes.c_str());
  std::remove(g_output.c_str());
  return 0;
}
