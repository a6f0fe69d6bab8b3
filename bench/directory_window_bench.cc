// The "名录库" window's open time on an empty directory and on a large one
// (aim: within 1.2 times), measured from making the window to its first
// rows painted, best of 5; then what a user does next on the large one:
// the last row scrolled into view, a two-character search, a region filter.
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
#include <QTableView>
#include <QTemporaryDir>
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
  qint64 shown = 0;    // the window on screen with its first rows painted
  qint64 counted = 0;  // the exact count checked, the window's pause included
};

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
  times.shown = clock.elapsed();
  while (!window.model() || !window.model()->CountIsExact()) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  times.counted = clock.elapsed();
  if (!window.NoticeText().isEmpty()) {
    std::printf("  notice: %s\n", qPrintable(window.NoticeText()));
  }
  return times;
}

qint64 BestOpen(const char* what, const std::string& folder) {
  std::vector<qint64> shown;
  std::vector<qint64> counted;
  for (int i = 0; i < 5; ++i) {
    const OpenTimes times = OpenOnce(folder);
    shown.push_back(times.shown);
    counted.push_back(times.counted);
  }
  std::sort(shown.begin(), shown.end());
  std::sort(counted.begin(), counted.end());
  std::printf(
      "open on %s: rows shown after best %lld ms, median %lld ms; exact count checked "
      "after best %lld ms, median %lld ms\n",
      what, static_cast<long long>(shown.front()), static_cast<long long>(shown[2]),
      static_cast<long long>(counted.front()), static_cast<long long>(counted[2]));
  return shown.front();
}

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
  const qint64 on_empty =
      BestOpen("an empty directory", quorvana::browser::QStringToPath(empty.path()) + "/");
  const std::string what = std::to_string(count) + " companies";
  const qint64 on_big = BestOpen(what.c_str(), big);
  std::printf("ratio %.2f (aim: at most 1.20)\n",
              static_cast<double>(on_big) / static_cast<double>(std::max<qint64>(1, on_empty)));
  AfterOpening(big);
  return 0;
}
