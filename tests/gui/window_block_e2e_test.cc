// The window over the real browser engine and the sample portal, which
// answers the first contact page with a verification page: the crawl pauses,
// the browser area shows that page, "继续" goes on, and the crawl ends by
// itself at the end of the results with the rows of an uninterrupted crawl.
//
// The sample portal is the program named by QUORVANA_SAMPLEPORTAL; every host
// name is mapped to it before the browser starts.

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "browser/engine_start.h"
#include "browser/gbk_qt.h"
#include "browser/path_text.h"
#include "crawl/page_host.h"
#include "gui/application.h"
#include "gui/main_window.h"
#include "io/error.h"
#include "portals/portal_registry.h"
#include "sample_portal_process.h"
#include "sampleportal/sample_portal.h"
#include "session/crawl_session.h"

using quorvana::browser::FromGbk;
using quorvana::browser::ToGbk;

class WindowBlockE2eTest final : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The crawl's request and the window's reload of it are both refused.
    const QString trouble = quorvana::gui::testing::StartSamplePortal(
        portal_,
        {"--companies-per-page", "2", "--last-page", "1", "--block-after", "1", "--block-count",
         "2", "--block-kind", "page", "--log", dir_.filePath("requests.log")});
    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
  }

  void cleanupTestCase() {
    portal_.kill();
    portal_.waitForFinished();
  }

  void verificationPagePausesTheCrawlAndContinueFinishesIt() {
    quorvana::gui::Application app(quorvana::browser::QStringToPath(dir_.path()));
    quorvana::gui::MainWindow& window = app.main_window();
    QSignalSpy restore_checked(&window, &quorvana::gui::MainWindow::restoreChecked);
    app.Show();
    // The start's restore check runs first, as before any click.
    QTRY_COMPARE_WITH_TIMEOUT(restore_checked.count(), 1, 10000);
    window.findChild<QSpinBox*>(QStringLiteral("paceSpin"))->setValue(1);
    auto* continue_button = window.findChild<QToolButton*>(QStringLiteral("continueButton"));
    QVERIFY(continue_button);
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("searchButton")),
                      Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(window.session().IsPaused(), 60000);
    QVERIFY(!continue_button->isHidden());
    // The request to act shows in full above the page.
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("infoMessageLabel"))->text(),
             QStringLiteral(u"网站要求验证：请在浏览器中完成验证，然后点击“继续”"));
    // The browser area holds the verification page, loaded again for the user.
    auto shown_text = [&window] {
      try {
        return FromGbk(window.page_host().BodyText());
      } catch (const quorvana::Error&) {
        return QString();
      }
    };
    QTRY_VERIFY_WITH_TIMEOUT(shown_text().contains(QStringLiteral(u"请输入验证码")), 30000);

    QTest::mouseClick(continue_button, Qt::LeftButton);
    QVERIFY(continue_button->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!window.session().IsRunning(), 90000);
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("statusMessageLabel"))->text(),
             QStringLiteral(u"第2页起没有搜索结果，搜索已经结束!"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("infoMessageLabel"))->text(),
             QStringLiteral(u"第2页起没有搜索结果，搜索已经结束!"));

    quorvana::sampleportal::SamplePortal sample({}, {.companies_per_page = 2, .last_page = 1});
    const auto expected =
        sample.ExpectedRows(*quorvana::FindPortal(ToGbk(QStringLiteral(u"阿里巴巴"))),
                            ToGbk(QStringLiteral(u"深圳 机械")), 1, 1);
    QVERIFY(!expected.empty());
    QCOMPARE(window.results().RowCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      QVERIFY(window.results().Row(i) == expected[i]);
    }
  }

 private:
  QTemporaryDir dir_;
  QProcess portal_;
};

int main(int argc, char** argv) {
  quorvana::browser::PrepareEngineStart();
  QApplication app(argc, argv);
  WindowBlockE2eTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_block_e2e_test.moc"
