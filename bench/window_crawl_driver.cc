// window_crawl_driver: the real window (application, browser engine, view)
// running one search the way a user runs it, for the memory benchmark.
//
//   window_crawl_driver --data-dir DIR [--loads N] [--keyword TEXT]
//
// The portal's hosts must already lead to a sample portal (the caller sets
// the engine's host rules). Sets the pace to 1 and clicks "搜索"; prints
// "loads N rows R" to stderr every 50 page loads and at the end; clicks
// "终止" after N loads when --loads is given. Ends with status 0 once the
// search has finished, 2 on a usage error.
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <iostream>

#include "browser/path_text.h"
#include "gui/application.h"
#include "gui/main_window.h"
#include "results/results_table.h"
#include "session/crawl_session.h"

namespace {

class LoadCounter final : public quorvana::CrawlObserver {
 public:
  LoadCounter(quorvana::CrawlSession& session, long limit, QAbstractButton* stop)
      : session_(session), limit_(limit), stop_(stop) {}

  void ResultPageLoading(int) override { Count(); }
  void ContactPageLoading(const std::string&, int, int) override { Count(); }
  void SearchFinished() override {
    Report();
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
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
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption data_dir(QStringLiteral("data-dir"), QString(), QStringLiteral("DIR"));
  const QCommandLineOption loads(QStringLiteral("loads"), QString(), QStringLiteral("N"));
  const QCommandLineOption keyword(QStringLiteral("keyword"), QString(), QStringLiteral("TEXT"));
  parser.addOptions({data_dir, loads, keyword});
  parser.process(app);
  const std::string folder = quorvana::browser::QStringToPath(parser.value(data_dir));
  if (folder.empty()) {
    std::cerr << "usage: window_crawl_driver --data-dir DIR [--loads N] [--keyword TEXT]\n";
    return 2;
  }

  quorvana::gui::Application application(folder);
  quorvana::gui::MainWindow& window = application.main_window();
  quorvana::CrawlSession& session = window.session();
  LoadCounter counter(session, parser.value(loads).toLong(),
                      Child<QAbstractButton>(window, "stopButton"));
  session.controller().AddObserver(&counter);
  application.Show();
  QTimer::singleShot(0, &app, [&] {
    if (parser.isSet(keyword))
      Child<QLineEdit>(window, "keywordEdit")->setText(parser.value(keyword));
    Child<QSpinBox>(window, "paceSpin")->setValue(1);
    Child<QAbstractButton>(window, "searchButton")->click();
  });
  const int status = app.exec();
  session.controller().RemoveObserver(&counter);
  return status;
}
