// job_memory_bench: the memory a long job keeps, beside its rows.
//
//   job_memory_bench [SEARCHES [LINKS]]   (default 1,000 searches of 100
//                                          contact pages each)
//
// A whole crawl session (journal, company directory, crawl log) runs a job on
// the fake clock over a generated portal: each search reads one result page
// of LINKS contact pages, each of which gives a row. The heap in use
// (mallinfo2, every arena) is read after the first search and every tenth of
// the job; the rows' own share is measured at the end by clearing the table.
// What the job keeps beside its rows must not grow with its searches or
// pages: the last lines compare the end with the first search, with and
// without the company directory's SQLite page cache, which fills up to its
// set size as the directory grows (sqlite3_memory_used).
#include <malloc.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "crawl/page_host.h"
#include "io/error.h"
#include "session/crawl_session.h"
#include "session/search_job.h"
#include "support/address_readers.h"
#include "support/fake_search_bar_view.h"
#include "support/fake_timer.h"
#include "support/temp_dir.h"
#include "text/gbk_literal.h"

namespace {

using quorvana::Error;
using namespace quorvana::text::literals;

// A portal made up as it is asked: any address outside c.test is a result
// page listing `links` fresh contact pages; they answer at once and remember
// nothing, so the host adds no memory of its own as the job goes on.
class GeneratedPortal final : public quorvana::PageHost {
 public:
  explicit GeneratedPortal(int links) : links_(links) {}

  void Navigate(const std::string& address) override {
    result_page_ = address.rfind(kContactPrefix, 0) != 0;
    if (result_page_) ++result_pages_;
    complete_ = true;
  }
  bool HasDocument() override { return true; }
  bool IsDocumentComplete() const override { return complete_; }
  void ClearDocumentComplete() override { complete_ = false; }
  std::string BodyText() override { return "x"; }
  int LinkCount() override { return result_page_ ? links_ : 0; }
  std::string LinkAt(int index) override {
    if (!result_page_ || index < 0 || index >= links_) throw Error("no such link");
    return std::string(kContactPrefix) + std::to_string(result_pages_) + "/" +
           std::to_string(index);
  }
  int HttpStatus() const override { return 200; }
  void StopLoading() override {}

 private:
  static constexpr const char* kContactPrefix = "http://c.test/";
  int links_;
  long result_pages_ = 0;
  bool result_page_ = false;
  bool complete_ = false;
};

double HeapMb() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double SqliteMb() { return static_cast<double>(::sqlite3_memory_used()) / (1024.0 * 1024.0); }

}  // namespace

int main(int argc, char* argv[]) {
  const int searches = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int links = argc > 2 ? std::atoi(argv[2]) : 100;
  if (searches < 2 || links < 1) {
    std::fprintf(stderr, "usage: job_memory_bench [SEARCHES >= 2 [LINKS >= 1]]\n");
    return 2;
  }
  namespace qt = quorvana::testing;
  qt::TempDir dir;
  qt::FakeClock clock;
  qt::FakeTimerFactory timers(clock);
  GeneratedPortal portal(links);
  qt::FakeSearchBarView view;
  view.pace = 1;
  qt::NoCursor cursor;

  std::vector<quorvana::JournalJobSearch> list;
  list.reserve(static_cast<std::size_t>(searches));
  for (int i = 0; i < searches; ++i) list.push_back({"阿里巴巴"_gbk, "kw" + std::to_string(i)});
  quorvana::CrawlSessionSetup setup{quorvana::PortalHosts{}, dir.path(), false};
  setup.journal = true;
  setup.page_limit = 1;
  // The disk's speed is not measured here.
  setup.journal_sync = [](int) { return 0; };
  setup.log.path = dir.File(quorvana::CrawlLogSetup::kFileName);
  quorvana::CrawlSession session(portal, timers, view, cursor, setup, qt::AddressReaders());
  quorvana::SearchJob job(session, view, timers, quorvana::SearchJobSetup{list, 1, 1});

  const auto started = std::chrono::steady_clock::now();
  if (!job.Start()) {
    std::fprintf(stderr, "the job did not start\n");
    return 1;
  }
  std::printf("%10s %10s %12s %12s\n", "searches", "rows", "heap MB", "SQLite MB");
  double first_heap = 0;
  double first_sqlite = 0;
  std::size_t first_rows = 0;
  int reported = 0;
  while (job.IsRunning()) {
    if (!clock.RunNextTick()) break;
    const int done = static_cast<int>(job.summaries().size()) - 1;  // the last one runs
    if (done > reported && (done == 1 || done % (searches / 10 == 0 ? 1 : searches / 10) == 0)) {
      reported = done;
      // The view only records what it was told; a window shows it and forgets.
      view.messages.clear();
      const double heap = HeapMb();
      if (done == 1) {
        first_heap = heap;
        first_sqlite = SqliteMb();
        first_rows = session.results().RowCount();
      }
      std::printf("%10d %10zu %12.2f %12.2f\n", done, session.results().RowCount(), heap,
                  SqliteMb());
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::size_t rows = session.results().RowCount();
  view.messages.clear();
  const double end_heap = HeapMb();
  const double end_sqlite = SqliteMb();
  session.results().ClearTable();
  const double rows_mb = end_heap - HeapMb();
  const double row_mb = rows_mb / static_cast<double>(rows);
  const double growth =
      (end_heap - rows_mb) - (first_heap - row_mb * static_cast<double>(first_rows));
  std::printf("%10zu %10zu %12.2f %12.2f  (end; %.1f s)\n", job.summaries().size(), rows, end_heap,
              end_sqlite, seconds);
  std::printf("rows: %.2f MB (%.0f bytes each)\n", rows_mb, row_mb * 1024 * 1024);
  std::printf(
      "beside the rows: %.2f MB more after %zu searches and %zu contact pages than after "
      "the first search\n",
      growth, job.summaries().size(), rows);
  std::printf("of which the directory's SQLite: %.2f MB; the rest: %.2f MB\n",
              end_sqlite - first_sqlite, growth - (end_sqlite - first_sqlite));
  return rows == static_cast<std::size_t>(searches) * static_cast<std::size_t>(links) ? 0 : 1;
}
