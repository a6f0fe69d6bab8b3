// The window's crawl as the user sees it: Search and the questions before
// rows are lost, a portal's refusal pausing the crawl with the info bar, a
// failing autosave, and the restore offer at start. No WebEngine: fake page
// hosts and a plain widget stand in for the browser.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <memory>

#include "gui/main_window.h"
#include "portals/portal_profile.h"
#include "sampleportal/sample_portal.h"
#include "session/crawl_session.h"
#include "support/fake_page_host.h"
#include "support/fake_timer.h"
#include "window_fixture.h"

using quorvana::browser::QStringToPath;
using quorvana::browser::ToGbk;
using quorvana::gui::MainWindow;
using quorvana::gui::testing::Fixture;
using quorvana::gui::testing::Gbk;
using quorvana::gui::testing::Record;
using quorvana::gui::testing::ScriptedDialogs;
using quorvana::gui::testing::ShownInFull;
using quorvana::gui::testing::WriteInterruptedCrawl;

class WindowCrawlTest final : public QObject {
  Q_OBJECT

 private slots:
  // The portal refuses a contact page (HTTP 429) and then shows a verification page for result
  // page 2: each time the crawl pauses where it stands, shows the page and offers "继续";
  // "继续" and "搜索" go on with the same crawl, and it ends by itself after three empty
  // result pages with the rows of an uninterrupted crawl.
  void blockedPagesPauseAndTheCrawlGoesOnWithTheSameRows() {
    using quorvana::testing::FakePage;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    quorvana::testing::FakePageHost host;
    quorvana::testing::FakeClock clock;
    quorvana::testing::FakeTimerFactory timers(clock);
    MainWindow window(dialogs, host, new QWidget,
                      quorvana::gui::MainWindowSetup{QStringToPath(dir.path()) + "/", {}, &timers});

    // Two result pages of the sample portal, two companies each; pages past them list nobody.
    quorvana::sampleportal::SamplePortal sample({}, {.companies_per_page = 2, .last_page = 2});
    const quorvana::Portal& portal = *quorvana::FindPortal(ToGbk(QStringLiteral(u"阿里巴巴")));
    const std::string keyword = ToGbk(QStringLiteral(u"深圳 机械"));
    const quorvana::SearchAddress search =
        quorvana::BuildSearchAddress(portal, quorvana::PortalHosts{}, keyword);
    auto contact_page = [&](const std::string& address) {
      const std::optional<quorvana::sampleportal::ContactPage> page = sample.ContactPageAt(address);
      std::string body;
      for (const std::string& line : page->lines) body += line + "\r\n";
      return FakePage{body, {}};
    };
    std::string refused_contact;
    for (int page = 1; page <= 5; ++page) {
      const auto result = sample.ResultPageFor(portal, keyword, page);
      host.AddPage(quorvana::ResultPageUrl(portal, search, page), FakePage{"", result.links});
      for (const auto& listing : result.listings) {
        host.AddPage(listing.contact_address, contact_page(listing.contact_address));
        if (page == 1) refused_contact = listing.contact_address;
      }
    }
    const std::string page_2 = quorvana::ResultPageUrl(portal, search, 2);
    const FakePage real_page_2 = FakePage{"", sample.ResultPageFor(portal, keyword, 2).links};
    const FakePage real_contact = contact_page(refused_contact);
    host.AddPage(refused_contact, FakePage{"", {}, true, 429});
    host.AddPage(page_2, FakePage{ToGbk(QStringLiteral(u"安全验证\r\n请输入验证码：")), {}});

    QSignalSpy paused(&window, &MainWindow::crawlPaused);
    QSignalSpy going_on(&window, &MainWindow::crawlGoingOn);
    auto* continue_button = window.findChild<QToolButton*>(QStringLiteral("continueButton"));
    auto* search_button = window.findChild<QToolButton*>(QStringLiteral("searchButton"));
    QVERIFY(continue_button && search_button);
    QVERIFY(continue_button->isHidden());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* info = window.findChild<QWidget*>(QStringLiteral("infoBar"));
    auto* info_text = window.findChild<QLabel*>(QStringLiteral("infoMessageLabel"));
    auto* status_text = window.findChild<QLabel*>(QStringLiteral("statusMessageLabel"));
    QVERIFY(info && info_text && status_text);
    QVERIFY(!info->isVisible());
    window.findChild<QSpinBox*>(QStringLiteral("paceSpin"))->setValue(1);
    QTest::mouseClick(search_button, Qt::LeftButton);

    const QString verify = QStringLiteral(u"网站要求验证：请在浏览器中完成验证，然后点击“继续”");
    auto run_until_paused = [&] {
      for (int i = 0; i < 100 && !window.session().IsPaused(); ++i) {
        if (!clock.RunNextTick()) break;
      }
      return window.session().IsPaused();
    };
    QVERIFY(run_until_paused());
    QCOMPARE(paused.size(), 1);
    QCOMPARE(ToGbk(paused.at(0).at(0).toString()), refused_contact);
    QVERIFY(!continue_button->isHidden());
    QVERIFY(search_button->isEnabled());
    QCOMPARE(status_text->text(), verify);
    // The whole request, "继续" included, shows above the page.
    QCOMPARE(info_text->text(), verify);
    QTRY_VERIFY(ShownInFull(info_text));
    QVERIFY(continue_button->isVisible());
    const std::size_t rows_at_pause = window.results().RowCount();

    host.AddPage(refused_contact, real_contact);  // the user passed the check
    QTest::mouseClick(continue_button, Qt::LeftButton);
    QCOMPARE(host.navigations.back(), refused_contact);
    QVERIFY(continue_button->isHidden());
    QVERIFY(!info->isVisible());
    QVERIFY(!search_button->isEnabled());
    QCOMPARE(going_on.size(), 1);

    QVERIFY(run_until_paused());
    QCOMPARE(ToGbk(paused.at(1).at(0).toString()), page_2);
    QVERIFY(window.results().RowCount() > rows_at_pause);
    host.AddPage(page_2, real_page_2);
    // "搜索" goes on with the same crawl: no question, no rows cleared.
    QTest::mouseClick(search_button, Qt::LeftButton);
    QVERIFY(dialogs.questions.isEmpty());
    QCOMPARE(host.navigations.back(), page_2);

    for (int i = 0; i < 100 && window.session().IsRunning(); ++i) QVERIFY(clock.RunNextTick());
    QVERIFY(!window.session().IsRunning());
    const QString ended = QStringLiteral(u"第3页起没有搜索结果，搜索已经结束!");
    QCOMPARE(status_text->text(), ended);
    QCOMPARE(info_text->text(), ended);
    QTRY_VERIFY(ShownInFull(info_text));
    QVERIFY(continue_button->isHidden());
    // No result page was skipped, so the note names only the refused pages.
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("finishNoteLabel"))->text(),
             QStringLiteral(u"被拦截2页"));
    QCOMPARE(window.findChild<QSpinBox*>(QStringLiteral("startPageSpin"))->value(), 3);
    const auto expected = sample.ExpectedRows(portal, keyword, 1, 2);
    QVERIFY(expected.size() >= 2);
    QCOMPARE(window.results().RowCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      QVERIFY(window.results().Row(i) == expected[i]);
    }
    QVERIFY(dialogs.errors.isEmpty());
  }

  void failedAutosaveTickShowsItsErrorAndTheCrawlGoesOn() {
    quorvana::testing::FakeClock clock;
    quorvana::testing::FakeTimerFactory timers(clock);
    Fixture f(nullptr, &timers);
    f.Find<QCheckBox>("autosaveCheck")->setChecked(true);
    QTest::mouseClick(f.Find<QToolButton>("searchButton"), Qt::LeftButton);

    // Another follower of the rows, next to the window's table.
    struct RowCounter final : quorvana::ResultsListener {
      void RowAppended(std::size_t, int) override { ++rows; }
      int rows = 0;
    } counter;
    f.window->results().AddListener(&counter);
    f.window->results().AppendRecord(Record(QStringLiteral(u"甲公司"), {}, {}));
    QCOMPARE(f.Find<QTreeView>("resultsView")->model()->rowCount(), 1);
    QCOMPARE(counter.rows, 1);
    f.window->results().RemoveListener(&counter);

    // A folder that cannot be removed holds the autosave's name.
    QDir folder(f.dir.path());
    QVERIFY(folder.mkpath(QStringLiteral("autosave.txt/taken")));
    clock.Advance(600000);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(!f.window->autosave_timer().Enabled());
    QVERIFY(f.window->result_poll().Enabled());  // the crawl goes on
    QVERIFY(f.window->session().IsRunning());
  }

  // An interrupted crawl in the journal, asked about once the window is on
  // screen and over it. Yes restores its rows and goes on at the next link at
  // once. No keeps unsaved rows as a "|" list and says where in the info bar,
  // the data folder's Chinese name intact; rows already saved ("进程" before
  // the crash) need no list, but the question says they were saved and still
  // offers to go on. Either answer is asked once. The window signals each
  // check: asked, then nothing to restore.
  void restoreQuestionAfterAnInterruptedCrawl_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes") << true << false;
    QTest::newRow("no") << false << false;
    QTest::newRow("saved, yes") << true << true;
    QTest::newRow("saved, no") << false << true;
  }

  void restoreQuestionAfterAnInterruptedCrawl() {
    QFETCH(bool, yes);
    QFETCH(bool, saved);
    Fixture f(nullptr, nullptr, QStringLiteral(u"张三 的数据"));
    WriteInterruptedCrawl(f, saved);
    f.dialogs.answers.enqueue(yes);
    QSignalSpy checked(f.window.get(), &MainWindow::restoreChecked);
    f.window->OfferRestore();
    QVERIFY(f.dialogs.questions.isEmpty());  // not before the window is on screen
    QCOMPARE(checked.count(), 0);
    f.window->show();
    QTRY_COMPARE(f.dialogs.questions.size(), 1);
    QCOMPARE(checked.count(), 1);
    QCOMPARE(checked.at(0).at(0).toBool(), true);
    QCOMPARE(f.dialogs.question_parents.front(), f.window.get());
    QVERIFY(f.dialogs.parent_on_screen.front());
    QCOMPARE(f.dialogs.questions.front(),
             saved ? QStringLiteral(u"上次搜索没有正常结束，它的1条名录都已保存。"
                                    u"恢复它们，并从第2页第2个链接继续搜索吗？")
                   : QStringLiteral(u"上次搜索没有正常结束。恢复它的1条名录，"
                                    u"并从第2页第2个链接继续搜索吗？"));
    auto* info = f.Find<QWidget>("infoBar");
    if (yes) {
      QCOMPARE(f.window->results_view()->model()->rowCount(), 1);
      QCOMPARE(f.window->results_view()->model()->index(0, 0).data().toString(),
               QStringLiteral(u"上海阀门厂"));
      QCOMPARE(f.host.navigations, std::vector<std::string>{"http://c.test/b"});
      QCOMPARE(f.Find<QLineEdit>("keywordEdit")->text(), QStringLiteral(u"上海 阀门"));
      QCOMPARE(f.Find<QComboBox>("portalCombo")->currentText(), QStringLiteral(u"慧聪中国"));
      QCOMPARE(f.Find<QSpinBox>("startPageSpin")->value(), 2);
      QCOMPARE(f.Find<QSpinBox>("paceSpin")->value(), 5);
      QCOMPARE(f.Text("recordCountLabel"), QStringLiteral("1"));
      QVERIFY(f.window->crawl().IsRunning());
      QCOMPARE(f.window->session().UnsavedRows(), saved ? 0 : 1);
    } else {
      QCOMPARE(f.window->results_view()->model()->rowCount(), 0);
      QVERIFY(f.host.navigations.empty());
      const QStringList lists = QDir(f.folder).entryList({QStringLiteral("crawl-journal-*.txt")});
      if (saved) {
        QVERIFY(lists.isEmpty());
        QVERIFY(!info->isVisible());
      } else {
        QCOMPARE(lists.size(), 1);
        QFile list(f.Path(lists.front()));
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(list.readAll(), Gbk(QStringLiteral(u"上海阀门厂||021-1||||||\r\n")));
        QVERIFY(info->isVisible());
        QCOMPARE(f.Text("infoMessageLabel"),
                 QStringLiteral(u"未恢复的名录已保存为：") + f.Path(lists.front()));
        QVERIFY(
            f.Text("infoMessageLabel").contains(QStringLiteral(u"/张三 的数据/crawl-journal-")));
      }
      f.window->OfferRestore();
      QCOMPARE(f.dialogs.questions.size(), 1);  // nothing left to restore
      QCOMPARE(checked.count(), 2);
      QCOMPARE(checked.at(1).at(0).toBool(), false);
    }
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(f.dialogs.errors.isEmpty());
  }

  // A search begun before the window came on screen owns the journal: the
  // question offered at start is not asked after it, and the earlier crawl's
  // row is set aside as the search begins, which the info bar says.
  void searchBeforeTheRestoreQuestionSetsTheEarlierCrawlAside() {
    Fixture f;
    WriteInterruptedCrawl(f, false);
    f.window->OfferRestore();
    f.Find<QToolButton>("searchButton")->click();
    QVERIFY(f.window->crawl().IsRunning());
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // The offer is deferred to a turn of the event loop after the window's
    // exposure; a turn posted now comes after it.
    bool turn_taken = false;
    QTimer::singleShot(0, f.window.get(), [&turn_taken] { turn_taken = true; });
    QTRY_VERIFY(turn_taken);
    QVERIFY(f.dialogs.questions.isEmpty());
    QVERIFY(f.Text("infoMessageLabel").startsWith(QStringLiteral(u"未恢复的名录已保存为：")));
    QCOMPARE(QDir(f.folder).entryList({QStringLiteral("crawl-journal-*.txt")}).size(), 1);
  }

  // Rows never exported or saved: "搜索" asks before it clears them, and
  // "退出" says how many; "进程" saves them, after which neither asks.
  void searchAndExitTellOfRowsNeverSaved() {
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->results().AppendRecord(Record(QStringLiteral("a"), {}, {}));
    f.window->results().AppendRecord(Record(QStringLiteral("b"), {}, {}));

    f.dialogs.answers.enqueue(false);
    QTest::mouseClick(f.Find<QToolButton>("searchButton"), Qt::LeftButton);
    QCOMPARE(
        f.dialogs.questions.last(),
        QStringLiteral(u"表中有2条名录尚未导出或保存，新的搜索将清除它们。确认开始新的搜索吗？"));
    QCOMPARE(f.window->results_view()->model()->rowCount(), 2);
    QVERIFY(f.host.navigations.empty());

    f.dialogs.answers.enqueue(false);
    QTest::mouseClick(f.Find<QToolButton>("exitButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.questions.last(),
             QStringLiteral(u"还有2条名录尚未导出。确认退出Quorvana吗？"));
    QVERIFY(f.window->isVisible());

    QTest::mouseClick(f.Find<QToolButton>("saveProgressButton"), Qt::LeftButton);  // "进程"
    QVERIFY(f.dialogs.errors.isEmpty());
    f.dialogs.answers.enqueue(false);
    QTest::mouseClick(f.Find<QToolButton>("exitButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.questions.last(), QStringLiteral(u"确认退出Quorvana吗？"));
    const int asked = f.dialogs.questions.size();
    QTest::mouseClick(f.Find<QToolButton>("searchButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.questions.size(), asked);
    QCOMPARE(f.window->results_view()->model()->rowCount(), 0);
  }
};

QTEST_MAIN(WindowCrawlTest)
#include "window_crawl_test.moc"
