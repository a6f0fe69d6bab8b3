// window_crawl_driver: the real window (application, browser engine, view)
// running one search the way a user runs it, for the memory benchmark.
//
//   window_crawl_driver --data-dir DIR [--loads N] [--keyword TEXT]
//   window_crawl_driver --data-dir DIR --job-keywords FILE --portals A,B --pages N
//
// The portal's hosts must already lead to a sample portal (the caller sets
// the engine's host rules). Sets the pace to 1 and clicks "搜索"; prints
// "loads N rows R" to stderr every 50 page loads and at the end; clicks
// "终止" after N loads when --loads is given. Ends with status 0 once the
// search has finished, 2 on a usage error. With --job-keywords it runs a job
// instead, through the "关键词列表…" dialog as a user fills it in, closes the
// summary at its end and ends once the job has.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <iostream>

#include "browser/engine_start.h"
#include "browser/path_text.h"
#include "gui/application.h"
#include "gui/main_window.h"
#include "gui/search_job_dialog.h"
#include "results/results_table.h"
#include "session/crawl_session.h"

namespace {

class LoadCounter final : public quorvana::CrawlObserver {
 public:
  LoadCounter(quorvana::CrawlSession& session, long limit, QAbstractButton* stop, bool job)
      : session_(session), limit_(limit), stop_(stop), job_(job) {}

  void ResultPageLoading(int) override { Count(); }
  void ContactPageLoading(const std::string&, int, int) override { Count(); }
  void SearchFinished() override {
    Report();
    // A job's searches each finish; the job's end is told apart.
    if (!job_) QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  }

 private:
  void Count() {
    ++loads_;
    if (loads_ % 50 == 0) Report();
    // Clicked after the notice, as a user would.
    if (limit_ > 0 && loads_ == limit_) QTimer::singleShot(0, stop_, [this] { stop_->click(); });
  }
  void Report() const {
    std::cerr << "loads " << loads_ << " rows " << session_.results().RowCount() << std::endl;
  }

  quorvana::CrawlSession& session_;
  long limit_;
  QAbstractButton* stop_;
  bool job_;
  long loads_ = 0;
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
  const QCommandLineOption loads(QStringLiteral("loads"), QString(), QStringLiteral("N"));
  const QCommandLineOption keyword(QStringLiteral("keyword"), QString(), QStringLiteral("TEXT"));
  const QCommandLineOption job_keywords(QStringLiteral("job-keywords"), QString(),
                                        QStringLiteral("FILE"));
  const QCommandLineOption portals(QStringLiteral("portals"), QString(), QStringLiteral("A,B"));
  const QCommandLineOption pages(QStringLiteral("pages"), QString(), QStringLiteral("N"));
  parser.addOptions({data_dir, loads, keyword, job_keywords, portals, pages});
  parser.process(app);
  const std::string folder = quorvana::browser::QStringToPath(parser.value(data_dir));
  if (folder.empty()) {
    std::cerr << "usage: window_crawl_driver --data-dir DIR [--loads N] [--keyword TEXT]\n";
    return 2;
  }

  quorvana::gui::Application application(folder);
  quorvana::gui::MainWindow& window = application.main_window();
  quorvana::CrawlSession& session = window.session();
  const bool job = parser.isSet(job_keywords);
  LoadCounter counter(session, parser.value(loads).toLong(),
                      Child<QAbstractButton>(window, "stopButton"), job);
  session.controller().AddObserver(&counter);
  // The job's summary is a message box: closed as soon as it shows.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, &app, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
  QObject::connect(&window, &quorvana::gui::MainWindow::jobEnded, &app,
                   [](const QString& headline) {
                     std::cerr << headline.toStdString() << std::endl;
                     QTimer::singleShot(500, qApp, [] { QCoreApplication::exit(0); });
                   });
  application.Show();
  QTimer::singleShot(0, &app, [&] {
    Child<QSpinBox>(window, "paceSpin")->setValue(1);
    if (!job) {
      if (parser.isSet(keyword))
        Child<QLineEdit>(window, "keywordEdit")->setText(parser.value(keyword));
      Child<QAbstractButton>(window, "searchButton")->click();
      return;
    }
    QFile list(parser.value(job_keywords));
    if (!list.open(QIODevice::ReadOnly)) {
      std::cerr << "cannot read " << parser.value(job_keywords).toStdString() << "\n";
      QCoreApplication::exit(2);
      return;
    }
    const QString keywords = QString::fromUtf8(list.readAll());
    const QStringList chosen = parser.value(portals).split(QLatin1Char(','));
    closer.start(200);
    // The dialog is modal: filled in once it shows.
    QTimer::singleShot(200, &app, [&, keywords, chosen] {
      auto* dialog = window.findChild<quorvana::gui::SearchJobDialog*>();
      if (!dialog) {
        std::cerr << "no job dialog\n";
        QCoreApplication::exit(2);
        return;
      }
      dialog->findChild<QPlainTextEdit*>(QStringLiteral("jobKeywordsEdit"))->setPlainText(keywords);
      for (QCheckBox* check : dialog->findChildren<QCheckBox*>(QStringLiteral("jobPortalCheck")))
        check->setChecked(chosen.contains(check->text()));
      dialog->findChild<QSpinBox*>(QStringLiteral("jobPageLimitSpin"))
          ->setValue(parser.value(pages).toInt());
      dialog->findChild<QPushButton*>(QStringLiteral("jobSearchButton"))->click();
    });
    window.results_menu()->findChild<QAction*>(QStringLiteral("searchJobAction"))->trigger();
  });
  const int status = app.exec();
  session.controller().RemoveObserver(&counter);
  return status;
}
