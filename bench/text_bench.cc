// Text conversions and page lines: the work done on every page the crawl
// reads, over pages built to be awkward (characters GBK lacks, nothing but
// line breaks). Run by hand: build/bin/text_bench.
#include <benchmark/benchmark.h>

#include <string>

#include "text/encoding.h"
#include "text/gbk_text.h"

namespace {

constexpr std::size_t kMegabyte = 1 << 20;

std::string Repeated(const std::string& piece, std::size_t size) {
  std::string out;
  out.reserve(size + piece.size());
  while (out.size() < size) out += piece;
  return out;
}

// Each case: a megabyte of one kind of character, UTF-8 as the engine hands it.
void BM_Utf8ToGbk(benchmark::State& state, const std::string& piece) {
  const std::string page = Repeated(piece, kMegabyte);
  for (auto _ : state) benchmark::DoNotOptimize(quorvana::text::Utf8ToGbk(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK_CAPTURE(BM_Utf8ToGbk, chinese, std::string("\xE6\xB7\xB1\xE5\x9C\xB3"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Utf8ToGbk, no_break_spaces, std::string("\xC2\xA0"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Utf8ToGbk, emoji, std::string("\xF0\x9F\x98\x80"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Utf8ToGbk, hangul, std::string("\xEA\xB0\x80"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Utf8ToGbk, ascii, std::string("Tel: 0755-1234567\n"))
    ->Unit(benchmark::kMillisecond);

void BM_GbkToUtf8(benchmark::State& state) {
  const std::string page = Repeated("\xC9\xEE\xDB\xDA abc ", kMegabyte);
  for (auto _ : state) benchmark::DoNotOptimize(quorvana::text::GbkToUtf8(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_GbkToUtf8)->Unit(benchmark::kMillisecond);

// A contact page of 1 MB, and pages of nothing but line breaks.
void BM_PageLines(benchmark::State& state, const std::string& piece, std::size_t size) {
  const std::string page = Repeated(piece, size);
  for (auto _ : state) {
    quorvana::text::PageLines lines(page);
    benchmark::DoNotOptimize(lines.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK_CAPTURE(BM_PageLines, contact_page_1mb,
                  std::string("\xB5\xE7\xBB\xB0\xA3\xBA 0755-12345678\r\n"), kMegabyte)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PageLines, newlines_5mb, std::string("\n"), 5 * kMegabyte)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
