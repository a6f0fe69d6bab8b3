// The window's costs as the user feels them, measured once per run:
//   - start-up: from starting the quorvana process to its main window on
//     screen (the program's hidden --quit-after-show option), best of 5;
//   - 100,000 rows appended to the results table, one AppendRecord each as
//     the crawl does, with the view shown: time, and peak memory of the
//     process (getrusage) before and after.
// Aims: start-up under 1.5 s; 100,000 rows under 2 s and 300 MB peak.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "browser/gbk_qt.h"
#include "crawl/page_host.h"
#include "gui/main_window.h"
#include "io/error.h"
#include "silent_dialogs.h"

namespace {

using quorvana::bench::SilentDialogs;
using quorvana::browser::ToGbk;

class IdlePageHost final : public quorvana::PageHost {
 public:
  void Navigate(const std::string&) override {}
  bool HasDocument() override { return false; }
  bool IsDocumentComplete() const override { return false; }
  void ClearDocumentComplete() override {}
  std::string BodyText() override { throw quorvana::Error("no body"); }
  int LinkCount() override { throw quorvana::Error("no links"); }
  std::string LinkAt(int) override { throw quorvana::Error("no links"); }
};

long PeakRssMb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;  // kilobytes on Linux
}

void StartUp(const QString& program) {
  std::vector<qint64> runs;
  for (int i = 0; i < 5; ++i) {
    QTemporaryDir data;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program,
                  {QStringLiteral("--quit-after-show"), QStringLiteral("--data-dir"), data.path()});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
      std::printf("start-up: the program did not quit cleanly\n");
      return;
    }
    runs.push_back(clock.elapsed());
    std::printf("start-up run %d: %lld ms to exit; program says: %s", i + 1,
                static_cast<long long>(runs.back()), process.readAllStandardOutput().constData());
  }
  std::sort(runs.begin(), runs.end());
  std::printf("start-up to window shown (and quit): best %lld ms, median %lld ms\n",
              static_cast<long long>(runs.front()), static_cast<long long>(runs[runs.size() / 2]));
}

void AppendRows(int rows) {
  SilentDialogs dialogs;
  IdlePageHost host;
  QTemporaryDir data;
  quorvana::gui::MainWindow window(dialogs, host, new QWidget,
                                   {data.path().toStdString() + "/", {}});
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) std::printf("window not exposed\n");

  // Fields of realistic length, a different company on every row.
  quorvana::CompanyRecord record;
  record.contact = ToGbk(QStringLiteral(u"张先生"));
  record.phone = "0755-12345678 0755-87654321";
  record.mobile = "13800138000";
  record.fax = "0755-12345679";
  record.web_site = "http://www.example-machinery.com";
  record.member_code = "szmachinery2008";
  record.post_code = "518000";
  record.address = ToGbk(QStringLiteral(u"广东省深圳市宝安区西乡街道固戍工业区第三栋四楼"));
  const std::string name = ToGbk(QStringLiteral(u"深圳市精密机械制造有限公司第"));

  const long before_mb = PeakRssMb();
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < rows; ++i) {
    record.company_name = name + std::to_string(i);
    window.results().AppendRecord(record);
  }
  const qint64 append_ms = clock.elapsed();
  QApplication::processEvents();  // the scroll to the newest row and a repaint
  window.results_view()->viewport()->repaint();
  const qint64 total_ms = clock.elapsed();
  std::printf(
      "%d rows: appended in %lld ms, shown (scrolled, painted) after %lld ms; "
      "peak memory %ld MB before, %ld MB after; the row count shows %s\n",
      rows, static_cast<long long>(append_ms), static_cast<long long>(total_ms), before_mb,
      PeakRssMb(),
      qPrintable(window.findChild<QLabel*>(QStringLiteral("recordCountLabel"))->text()));
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  StartUp(QStringLiteral(QUORVANA_PROGRAM));
  AppendRows(100000);
  return 0;
}
