// window_crash_driver: the real window (application, browser engine, crawl
// journal) on the built-in sample portal, driven the way a user drives it,
// for a test that kills it with SIGKILL and starts it again.
//
//   window_crash_driver --data-dir DIR --rows FILE --total N (--search | --restore)
//
// --search sets the pace to 1 and clicks "搜索" once the window's restore
// check found nothing. --restore answers the restore question the window
// asks at start with "是" (stderr: "restore offered: K rows", also when the
// question says they were all saved); when the window's check finds nothing
// to restore it says "nothing to restore" and ends. Every row the table gets, restored
// ones included, goes to FILE at once as an autosave line, so what a kill
// leaves there is what the user saw. When the table holds N rows the driver
// clicks "终止", waits for the crawl to end and quits with status 0; status 2
// when that takes too long.

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "browser/demo_portal.h"
#include "browser/engine_start.h"
#include "browser/path_text.h"
#include "gui/application.h"
#include "gui/main_window.h"
#include "results/results_table.h"
#include "session/autosaver.h"
#include "session/crawl_session.h"
#include "settings/data_folder.h"

namespace {

constexpr int kWatchdogMs = 150000;

// Writes each row as the table gets it, flushed: a SIGKILL keeps every line.
class RowFile final : public quorvana::ResultsListener {
 public:
  RowFile(const std::string& path, quorvana::ResultsTable& table, std::size_t total,
          QAbstractButton* stop)
      : out_(path, std::ios::binary | std::ios::trunc), table_(table), total_(total), stop_(stop) {}

  bool ok() const { return static_cast<bool>(out_); }

  void RowAppended(std::size_t row, int) override {
    out_ << quorvana::AutosaveLine(table_.Row(row)) << "\r\n";
    out_.flush();
    // Clicked after the notice, as a user would: not inside the table's append.
    if (row + 1 == total_) QTimer::singleShot(0, stop_, [this] { stop_->click(); });
  }

 private:
  std::ofstream out_;
  quorvana::ResultsTable& table_;
  std::size_t total_;
  QAbstractButton* stop_;
};

class CrawlEnd final : public quorvana::CrawlObserver {
 public:
  explicit CrawlEnd(quorvana::CrawlSession& session) : session_(session) {}

  void SearchFinished() override {
    std::cerr << "stopped with " << session_.results().RowCount() << " rows" << std::endl;
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  }

 private:
  quorvana::CrawlSession& session_;
};

template <typename T>
T* Child(quorvana::gui::MainWindow& window, const char* name) {
  T* child = window.findChild<T*>(QLatin1String(name));
  if (!child) {
    std::cerr << "no " << name << " in the window\n";
    std::exit(2);
  }
  return child;
}

}  // namespace

int main(int argc, char* argv[]) {
  quorvana::browser::PrepareEngineStart();
  QApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption data_dir(QStringLiteral("data-dir"), QString(), QStringLiteral("DIR"));
  const QCommandLineOption rows(QStringLiteral("rows"), QString(), QStringLiteral("FILE"));
  const QCommandLineOption total(QStringLiteral("total"), QString(), QStringLiteral("N"));
  const QCommandLineOption search(QStringLiteral("search"));
  const QCommandLineOption restore(QStringLiteral("restore"));
  parser.addOptions({data_dir, rows, total, search, restore});
  parser.process(app);
  const std::string folder = quorvana::browser::QStringToPath(parser.value(data_dir));
  const std::size_t row_total = parser.value(total).toULong();
  if (folder.empty() || !parser.isSet(rows) || row_total == 0 ||
      parser.isSet(search) == parser.isSet(restore)) {
    std::cerr << "usage: window_crash_driver --data-dir DIR --rows FILE --total N "
                 "(--search | --restore)\n";
    return 2;
  }

  quorvana::browser::DemoPortalLauncher demo_portal;
  demo_portal.Start({quorvana::ExecutableFolder(), quorvana::DataFolderFor(folder), ""});
  quorvana::gui::Application application(folder);
  quorvana::gui::MainWindow& window = application.main_window();
  quorvana::CrawlSession& session = window.session();
  RowFile row_file(quorvana::browser::QStringToPath(parser.value(rows)), session.results(),
                   row_total, Child<QAbstractButton>(window, "stopButton"));
  if (!row_file.ok()) {
    std::cerr << "cannot write the rows file\n";
    return 2;
  }
  session.results().AddListener(&row_file);
  application.Show();

  // Ends the driver once the crawl has finished: after "终止" the crawl
  // finishes (and its journal says so) at the poll's next tick.
  CrawlEnd crawl_end(session);
  session.controller().AddObserver(&crawl_end);
  QTimer::singleShot(kWatchdogMs, &app, [] {
    std::cerr << "the crawl did not end in time\n";
    QCoreApplication::exit(2);
  });

  if (parser.isSet(search)) {
    QObject::connect(&window, &quorvana::gui::MainWindow::restoreChecked, &app, [&](bool asked) {
      if (asked) {
        std::cerr << "a restore question in a new data folder\n";
        QCoreApplication::exit(2);
        return;
      }
      // After the check has returned, as a user's click would come.
      QTimer::singleShot(0, &app, [&] {
        Child<QSpinBox>(window, "paceSpin")->setValue(1);
        Child<QAbstractButton>(window, "searchButton")->click();
      });
    });
  } else {
    // The question is a modal box shown by the window right after start.
    auto* answer = new QTimer(&app);
    QObject::connect(answer, &QTimer::timeout, &app, [answer] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      answer->stop();
      const auto match = QRegularExpression(QStringLiteral(u"它的(\\d+)条名录")).match(box->text());
      std::cerr << "restore offered: " << match.captured(1).toStdString() << " rows" << std::endl;
      for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QMessageBox::YesRole) button->click();
      }
    });
    answer->start(20);
    // The window's own word that the journal holds no interrupted crawl.
    QObject::connect(&window, &quorvana::gui::MainWindow::restoreChecked, &app, [](bool asked) {
      if (asked) return;
      std::cerr << "nothing to restore" << std::endl;
      QCoreApplication::exit(0);
    });
  }
  const int status = app.exec();
  session.controller().RemoveObserver(&crawl_end);
  session.results().RemoveListener(&row_file);
  return status;
}
