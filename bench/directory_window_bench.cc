// The "名录库" window's open time on an empty directory and on a large one
// (aim: within 1.2 times), measured from making the window to its first
// rows painted, best of 5; then what a user does next on the large one:
// the last row scrolled into view, a two-character search, a region filter.
// A directory of 1,000 companies is timed too: against it the large one
// pays for nothing but its size, where the empty one paints no rows at all.
// Last, the main window's start-up (the program's --quit-after-show) with
// each directory in its data folder, best of 5 (aim: no growth).
//
//   directory_window_bench [COMPANIES [FOLDER]]
//
// COMPANIES defaults to 1,000,000. The large directory is generated once in
// FOLDER (kept; a later run with the same count reuses it) or, without
// FOLDER, in a temporary folder.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "browser/path_text.h"
#include "directory/company_directory.h"
#include "gui/directory_model.h"
#include "gui/directory_window.h"
#include "silent_dialogs.h"
#include "text/encoding.h"

namespace {

using quorvana::bench::SilentDialogs;
using quorvana::directory::CompanyDirectory;

long PeakRssMb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

std::string Gbk(const char* utf8) { return quorvana::text::Utf8ToGbk(utf8); }

// `count` companies, each its own: a name, a telephone of one of four
// cities, a mobile on every third; committed in slices of 100,000.
void Generate(const std::string& path, int count) {
  const std::string cities[] = {Gbk("深圳"), Gbk("东莞"), Gbk("宁波"), Gbk("温州")};
  const char* const area_codes[] = {"0755-", "0769-", "0574-", "0577-"};
  const std::string trade = Gbk("精密机械制造有限公司");
  const std::string contact = Gbk("张先生");
  const std::string address = Gbk("工业区第三栋四楼");
  CompanyDirectory directory(path);
  quorvana::directory::SourceRow source;
  source.portal = Gbk("阿里巴巴");
  source.keyword = Gbk("机械");
  QElapsedTimer clock;
  clock.start();
  for (int first = 0; first < count; first += 100000) {
    directory.BeginBatch();
    for (int i = first; i < std::min(count, first + 100000); ++i) {
      const int city = i % 4;
      source.contact_address = "http://example.com/contact/" + std::to_string(i) + ".html";
      source.seen = 1767225600 + i;
      source.record.company_name = cities[city] + trade + std::to_string(i);
      source.record.contact = contact;
      source.record.phone = area_codes[city] + std::to_string(20000000 + i);
      source.record.mobile = i % 3 == 0 ? "139" + std::to_string(10000000 + i) : "";
      source.record.address = cities[city] + address;
      directory.AddSource(source);
    }
    directory.CommitBatch();
    std::printf("  generated %d companies after %lld ms\n", std::min(count, first + 100000),
                static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
  }
}

struct OpenTimes {
  double shown = 0;    // ms: the window on screen with its first rows painted
  double counted = 0;  // ms: the exact count checked, the window's pause included
  double stall = 0;    // ms: the longest the UI thread was away until then
};

double Ms(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }

// Makes the window on `folder`, shows it and paints its first rows.
OpenTimes OpenOnce(const std::string& folder) {
  SilentDialogs dialogs;
  QElapsedTimer clock;
  clock.start();
  quorvana::gui::DirectoryWindow window(dialogs, folder);
  window.ShowWindow();
  while (!window.windowHandle() || !window.windowHandle()->isExposed()) {
    QApplication::processEvents();
  }
  window.repaint();
  OpenTimes times;
  times.shown = Ms(clock);
  // A tick every millisecond: a gap between two is time the UI was frozen.
  double last_tick = times.shown;
  QTimer ticks;
  ticks.setInterval(1);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const double now = Ms(clock);
    times.stall = std::max(times.stall, now - last_tick);
    last_tick = now;
  });
  ticks.start();
  while (!window.model() || !window.model()->CountIsExact()) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  times.counted = Ms(clock);
  times.stall = std::max(times.stall, times.counted - last_tick);
  if (!window.NoticeText().isEmpty()) {
    std::printf("  notice: %s\n", qPrintable(window.NoticeText()));
  }
  return times;
}

double BestOpen(const char* what, const std::string& folder) {
  std::vector<double> shown;
  std::vector<double> counted;
  std::vector<double> stalls;
  for (int i = 0; i < 5; ++i) {
    const OpenTimes times = OpenOnce(folder);
    shown.push_back(times.shown);
    counted.push_back(times.counted);
    stalls.push_back(times.stall);
  }
  std::sort(shown.begin(), shown.end());
  std::sort(counted.begin(), counted.end());
  std::printf(
      "open on %s: rows shown after best %.1f ms, median %.1f ms; exact count checked "
      "after best %.0f ms, median %.0f ms; UI thread away at most %.0f ms\n",
      what, shown.front(), shown[2], counted.front(), counted[2],
      *std::max_element(stalls.begin(), stalls.end()));
  return shown.front();
}

// From starting the program on `folder` to its main window shown and quit.
qint64 BestStartUp(const char* what, const std::string& folder) {
  std::vector<qint64> runs;
  for (int i = 0; i < 5; ++i) {
    QProcess process;
    // The browser engine's start-up notes would bury the figures.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(QUORVANA_PROGRAM),
                  {QStringLiteral("--quit-after-show"), QStringLiteral("--data-dir"),
                   quorvana::browser::PathToQString(folder)});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
      std::printf("main window start-up on %s: the program did not quit cleanly\n", what);
      return 0;
    }
    runs.push_back(clock.elapsed());
  }
  std::sort(runs.begin(), runs.end());
  std::printf("main window start-up on %s: best %lld ms, median %lld ms\n", what,
              static_cast<long long>(runs.front()), static_cast<long long>(runs[2]));
  return runs.front();
}

double Ratio(double big, double small) { return big / std::max(0.1, small); }

// What follows the opening on the large directory, each timed once.
void AfterOpening(const std::string& folder) {
  SilentDialogs dialogs;
  quorvana::gui::DirectoryWindow window(dialogs, folder);
  window.ShowWindow();
  window.repaint();
  auto timed = [&window](const char* what, const auto& step) {
    QElapsedTimer clock;
    clock.start();
    step();
    window.repaint();
    std::printf("%s: %lld ms (%s)\n", what, static_cast<long long>(clock.elapsed()),
                qPrintable(window.CountText()));
  };
  timed("end of the first rows scrolled into view", [&window] { window.view()->scrollToBottom(); });
  // As the user drags the scroll bar to its end again and again.
  timed("last company scrolled into view", [&window] {
    while (window.model()->canFetchMore({})) {
      window.model()->fetchMore({});
      window.view()->scrollToBottom();
    }
  });
  timed("middle row scrolled into view", [&window] {
    window.view()->scrollTo(window.model()->index(window.model()->rowCount() / 2, 0));
  });
  auto* search = window.findChild<QLineEdit*>(QStringLiteral("directorySearch"));
  timed("search \"东莞\"", [&] {
    search->setText(QStringLiteral(u"东莞"));
    window.ApplyFilter();
  });
  timed("last row of that search scrolled into view",
        [&window] { window.view()->scrollToBottom(); });
  timed("search \"东莞精密机械\"", [&] {
    search->setText(QStringLiteral(u"东莞精密机械"));
    window.ApplyFilter();
  });
  timed("search cleared, region \"宁波\"", [&] {
    search->clear();
    window.findChild<QLineEdit*>(QStringLiteral("directoryRegion"))
        ->setText(QStringLiteral(u"宁波"));
    window.ApplyFilter();
  });
  std::printf("peak memory %ld MB\n", PeakRssMb());
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
  QTemporaryDir empty;
  QTemporaryDir small;
  QTemporaryDir temporary;
  std::string big =
      argc > 2 ? std::string(argv[2]) : quorvana::browser::QStringToPath(temporary.path());
  if (!big.ends_with('/')) big += '/';
  const std::string path = big + CompanyDirectory::kFileName;
  std::int64_t held = 0;
  {
    CompanyDirectory directory(path);
    held = directory.CountMatching({});
  }
  if (held == 0) {
    std::printf("generating %d companies in %s\n", count, path.c_str());
    Generate(path, count);
  } else if (held != count) {
    // Never thrown away here: it may be someone's directory.
    std::printf("%s holds %lld companies, not %d: give an empty folder\n", path.c_str(),
                static_cast<long long>(held), count);
    return 1;
  }
  const std::string empty_folder = quorvana::browser::QStringToPath(empty.path()) + "/";
  const std::string small_folder = quorvana::browser::QStringToPath(small.path()) + "/";
  constexpr int kSmall = 1000;
  Generate(small_folder + CompanyDirectory::kFileName, kSmall);
  const double on_empty = BestOpen("an empty directory", empty_folder);
  const double on_small = BestOpen("1000 companies", small_folder);
  const std::string what = std::to_string(count) + " companies";
  const double on_big = BestOpen(what.c_str(), big);
  std::printf("ratio %.2f (aim: at most 1.20); to %d companies %.2f\n", Ratio(on_big, on_empty),
              kSmall, Ratio(on_big, on_small));
  AfterOpening(big);
  const qint64 start_empty = BestStartUp("an empty directory", empty_folder);
  const qint64 start_big = BestStartUp(what.c_str(), big);
  std::printf("main window start-up ratio %.2f (aim: at most 1.20)\n",
              Ratio(static_cast<double>(start_big), static_cast<double>(start_empty)));
  return 0;
}
