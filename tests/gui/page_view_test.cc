// The window's browser area follows the page host: it shows the host's page
// at once and each page that replaces it, and a view closed before the next
// replacement is left alone. A page's alert() shows its box in the view only
// outside a crawl: during one it is answered without a box and the page loads
// on.
#include "gui/page_view.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>
#include <memory>

#include "browser/engine_start.h"
#include "browser/web_page_host.h"

using quorvana::browser::WebPageHost;
using quorvana::gui::ShowHostPages;

class PageViewTest final : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    profile_ = new QWebEngineProfile(this);  // off the record: tests leave no files
  }

  void viewShowsEveryPageOfTheHost() {
    WebPageHost host(profile_);
    host.SetRecycleAfter(1);
    QWebEngineView view;
    ShowHostPages(host, &view);
    QCOMPARE(view.page(), host.page());
    QPointer<QWebEnginePage> first = host.page();

    host.Navigate("about:blank");
    host.Navigate("about:blank");  // the second load replaces the page
    QVERIFY(host.page() != first.data());
    QCOMPARE(view.page(), host.page());
    // The old page is deleted later, not under the view's feet.
    QVERIFY(first);
    QTRY_VERIFY(!first);
    QCOMPARE(view.page(), host.page());
  }

  void closedViewIsNotTouched() {
    WebPageHost host(profile_);
    host.SetRecycleAfter(1);
    auto view = std::make_unique<QWebEngineView>();
    ShowHostPages(host, view.get());
    host.Navigate("about:blank");
    view.reset();
    host.Navigate("about:blank");  // replaces the page with no view left
    QVERIFY(host.page() != nullptr);
  }

  void alertShowsABoxOnlyOutsideACrawl_data() {
    QTest::addColumn<bool>("crawling");
    QTest::newRow("crawl") << true;
    QTest::newRow("login page") << false;
  }
  void alertShowsABoxOnlyOutsideACrawl() {
    QFETCH(bool, crawling);
    WebPageHost host(profile_);
    host.SetCrawlActive([crawling] { return crawling; });
    QWebEngineView view;
    ShowHostPages(host, &view);
    view.show();
    // A box left open would hold the test: note it and click it away.
    bool box_shown = false;
    QTimer closer;
    closer.setInterval(50);
    connect(&closer, &QTimer::timeout, this, [&box_shown] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        box_shown = true;
        box->close();
      }
    });
    closer.start();
    host.ClearDocumentComplete();
    host.Navigate("data:text/html,%3Cscript%3Ealert('x')%3C/script%3E%3Cdiv%3Eafter%3C/div%3E");
    QTRY_VERIFY_WITH_TIMEOUT(host.IsDocumentComplete(), 60000);
    QCOMPARE(host.BodyText(), std::string("after"));
    if (!crawling) QTRY_VERIFY(box_shown);
    QCOMPARE(box_shown, !crawling);
  }

 private:
  QWebEngineProfile* profile_ = nullptr;
};

int main(int argc, char* argv[]) {
  quorvana::browser::PrepareEngineStart();
  QApplication app(argc, argv);
  PageViewTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "page_view_test.moc"
