// The main window driven as the user sees it: its initial state, the search
// bar restored from the settings file, the close question, Login, the
// results table, the error guard, the status bar's panels, the crawl's
// options and log, and coming to the front. No WebEngine: a recording page
// host and a plain widget stand in for the browser.
#include "gui/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <memory>
#include <stdexcept>

#include "base/crawl_timer.h"
#include "browser/gbk_qt.h"
#include "crawl/search_bar_view.h"
#include "gui/command_guard.h"
#include "gui/status_bar.h"
#include "io/error.h"
#include "portals/portal_profile.h"
#include "window_fixture.h"

using quorvana::CompanyRecord;
using quorvana::browser::FromGbk;
using quorvana::browser::ToGbk;
using quorvana::gui::MainWindow;
using quorvana::gui::testing::Fixture;
using quorvana::gui::testing::Gbk;
using quorvana::gui::testing::Record;
using quorvana::gui::testing::ScriptedDialogs;

namespace {

const QString kTitle = QStringLiteral(u"『Quorvana』 V2.9");

}  // namespace

class MainWindowTest final : public QObject {
  Q_OBJECT

 private slots:
  void initialSearchBarAndStatus() {
    Fixture f;
    QCOMPARE(f.window->windowTitle(),
             kTitle + QStringLiteral(u"  www.miravelt.example.com  电话：010-5555-0199"));
    QCOMPARE(f.window->size(), QSize(687, 497));
    // Shown, the window keeps its width: the search bar's controls fit in it
    // and leave the keyword box room for a keyword.
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QCOMPARE(f.window->width(), 687);
    QVERIFY2(f.Find<QLineEdit>("keywordEdit")->width() >= 96,
             qPrintable(QString::number(f.Find<QLineEdit>("keywordEdit")->width())));

    auto* pace = f.Find<QSpinBox>("paceSpin");
    QCOMPARE(pace->value(), 8);
    QCOMPARE(pace->minimum(), 1);
    QCOMPARE(pace->maximum(), 1000);
    auto* autosave = f.Find<QCheckBox>("autosaveCheck");
    QCOMPARE(autosave->text(), QStringLiteral(u"定时存盘"));
    QVERIFY(!autosave->isChecked());
    auto* start = f.Find<QSpinBox>("startPageSpin");
    QCOMPARE(start->value(), 1);
    QCOMPARE(start->maximum(), 10000000);
    auto* portal = f.Find<QComboBox>("portalCombo");
    QVERIFY(portal->isEditable());
    QCOMPARE(portal->currentText(), QStringLiteral(u"阿里巴巴"));
    QCOMPARE(portal->count(), 3);
    QCOMPARE(portal->itemText(1), QStringLiteral(u"慧聪中国"));
    QCOMPARE(portal->itemText(2), QStringLiteral(u"万国商业"));
    auto* keyword = f.Find<QLineEdit>("keywordEdit");
    QCOMPARE(keyword->text(), QStringLiteral(u"深圳 机械"));
    QCOMPARE(keyword->toolTip(), QStringLiteral(u"请将搜索结果中最后一页的网址复制粘贴到此框中！"));
    QCOMPARE(f.Find<QWidget>("searchBar")->height(), 28);

    const QString status[7] = {QStringLiteral(u"总页数："),
                               QString(),
                               QStringLiteral(u"当前页："),
                               QString(),
                               QStringLiteral(u"名录数："),
                               QString(),
                               QStringLiteral(u"www.miravelt.example.com  电话：010-5555-0199")};
    const char* const panels[7] = {"pageCountCaption",  "pageCountLabel",     "currentPageCaption",
                                   "currentPageLabel",  "recordCountCaption", "recordCountLabel",
                                   "statusMessageLabel"};
    for (int i = 0; i < 7; ++i) QCOMPARE(f.Find<QLabel>(panels[i])->text(), status[i]);
    QCOMPARE(f.Find<QStatusBar>("statusBar"), f.window->statusBar());
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0, 255, 0));
    QVERIFY(f.dialogs.errors.isEmpty());
  }

  void toolbarButtonsInOrder() {
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const char* names[] = {"loginButton",          "searchButton",        "stopButton",
                           "exportAllButton",      "exportMobilesButton", "exportFaxesButton",
                           "exportWebSitesButton", "saveProgressButton",  "homePageButton",
                           "aboutButton",          "exitButton"};
    const char16_t* captions[] = {u"登陆", u"搜索", u"终止", u"保存", u"手机", u"传真",
                                  u"网站", u"进程", u"主页", u"关于", u"退出"};
    int last_x = -1;
    for (int i = 0; i < 11; ++i) {
      auto* button = f.Find<QToolButton>(names[i]);
      QVERIFY(button);
      QCOMPARE(button->text(), QString::fromUtf16(captions[i]));
      QCOMPARE(button->size(), QSize(55, 23));
      QVERIFY(!button->icon().isNull());
      QVERIFY(button->isEnabled());
      QVERIFY2(button->x() > last_x, names[i]);
      last_x = button->x();
    }
    QCOMPARE(f.Find<QToolButton>("loginButton")->toolTip(),
             QStringLiteral(u"登陆公司库设定搜索范围"));
    QCOMPARE(f.Find<QToolButton>("homePageButton")->toolTip(),
             QStringLiteral(u"访问Miravelt软件主页"));
    QVERIFY(f.Find<QToolButton>("aboutButton")->toolTip().isEmpty());

    // The table is the active control; the browser fills the panel below it.
    QCOMPARE(f.window->focusWidget(), f.Find<QWidget>("resultsView"));
    auto* browser = f.Find<QWidget>("browser");
    QCOMPARE(browser->parentWidget(), f.Find<QWidget>("browserArea"));
    QVERIFY(browser->height() > 150);
  }

  void resultsTableColumnsAndMenu() {
    Fixture f;
    auto* view = f.Find<QTreeView>("resultsView");
    QCOMPARE(view->height(), 132);
    QCOMPARE(view->model()->rowCount(), 0);
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(view->uniformRowHeights());
    const char16_t* captions[] = {u"公司名称", u"联系人",   u"电话号码", u"手机号码", u"传真号码",
                                  u"互联网站", u"网络代码", u"邮编",     u"通讯地址"};
    const int widths[] = {150, 60, 100, 100, 100, 100, 100, 60, 200};
    QCOMPARE(view->model()->columnCount(), 9);
    for (int c = 0; c < 9; ++c) {
      QCOMPARE(view->model()->headerData(c, Qt::Horizontal).toString(),
               QString::fromUtf16(captions[c]));
      QCOMPARE(view->header()->sectionSize(c), widths[c]);
    }
    const char* entries[] = {
        "exportAllAction",      "exportPhonesAction",   "exportMobilesAction",
        "exportFaxesAction",    "exportWebSitesAction", "exportMemberCodesAction",
        "fieldConverterAction", "faxTidierAction",      "directoryWindowAction"};
    QMenu* menu = f.Find<QMenu>("resultsMenu");
    // The table's nine entries, then, apart, the crawl's options, log and jobs.
    QCOMPARE(menu->actions().size(), 13);
    for (int i = 0; i < 9; ++i)
      QCOMPARE(menu->actions().at(i)->objectName(), QLatin1String(entries[i]));
    QCOMPARE(menu->actions().at(7)->text(), QStringLiteral(u"传真号码列表整理"));
    QCOMPARE(menu->actions().at(8)->text(), QStringLiteral(u"名录库"));
    QVERIFY(menu->actions().at(9)->isSeparator());
    QCOMPARE(menu->actions().at(10)->text(), QStringLiteral(u"搜索选项"));
    QCOMPARE(menu->actions().at(11)->text(), QStringLiteral(u"打开搜索日志"));
    QCOMPARE(menu->actions().at(12)->text(), QStringLiteral(u"关键词列表…"));
  }

  void settingsRestoredAtStart_data() {
    QTest::addColumn<QByteArray>("file");  // empty with no_file: no settings file
    QTest::addColumn<bool>("no_file");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("portal");
    QTest::addColumn<int>("start_page");
    QTest::addColumn<bool>("autosave");
    QTest::addColumn<int>("pace");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("no file") << QByteArray() << true << QStringLiteral(u"深圳 机械")
                             << QStringLiteral(u"阿里巴巴") << 1 << false << 8 << QStringList();
    // The saved start page wins over the reset caused by the new keyword.
    QTest::newRow("six lines")
        << Gbk(QStringLiteral(
               u"上海 模具\r\nhttp://h/2.html\r\n慧聪中国\r\n12\r\nautosaveyes\r\n5\r\n"))
        << false << QStringLiteral(u"上海 模具") << QStringLiteral(u"慧聪中国") << 12 << true << 5
        << QStringList();
    QTest::newRow("letters for the start page")
        << Gbk(QStringLiteral(
               u"上海 模具\r\nhttp://h/2.html\r\n慧聪中国\r\nabc\r\nautosaveyes\r\n5\r\n"))
        << false << QStringLiteral(u"上海 模具") << QStringLiteral(u"慧聪中国") << 1 << false << 8
        << QStringList{QStringLiteral("'abc' is not a valid integer value.")};
    QTest::newRow("empty file") << QByteArray("") << false << QString() << QString() << 1 << false
                                << 8
                                << QStringList{QStringLiteral("'' is not a valid integer value.")};
    QTest::newRow("clamped") << QByteArray(" k \r\na\r\nx\r\n99999999\r\nautosaveyes \r\n5000\r\n")
                             << false << QStringLiteral(" k ") << QStringLiteral("x") << 10000000
                             << false << 1000 << QStringList();
  }

  void settingsRestoredAtStart() {
    QFETCH(QByteArray, file);
    QFETCH(bool, no_file);
    Fixture f(no_file ? nullptr : &file);
    QTEST(f.Find<QLineEdit>("keywordEdit")->text(), "keyword");
    QTEST(f.Find<QComboBox>("portalCombo")->currentText(), "portal");
    QTEST(f.Find<QSpinBox>("startPageSpin")->value(), "start_page");
    QTEST(f.Find<QCheckBox>("autosaveCheck")->isChecked(), "autosave");
    QTEST(f.Find<QSpinBox>("paceSpin")->value(), "pace");
    QTEST(f.dialogs.errors, "errors");
    if (QTest::currentDataTag() == QLatin1String("six lines")) {
      QCOMPARE(f.window->search_bar().ResultAddress(), std::string("http://h/2.html"));
    }
  }

  void newKeywordResetsStartPageAndSpinBoxesReadJunkAsMinimum() {
    Fixture f;
    auto* start = f.Find<QSpinBox>("startPageSpin");
    start->setValue(37);
    f.window->search_bar().SetKeyword(ToGbk(QStringLiteral(u"广州 五金")));
    QCOMPARE(start->value(), 1);
    start->setValue(37);
    QTest::keyClick(f.Find<QLineEdit>("keywordEdit"), Qt::Key_A);
    QCOMPARE(start->value(), 1);

    const char* junk[] = {"abc", "", "12x", "1.5"};
    for (const char* text : junk) {
      start->setValue(40);
      start->findChild<QLineEdit*>()->setText(QLatin1String(text));
      QVERIFY2(start->value() == 1, text);
    }
    start->findChild<QLineEdit*>()->setText(QStringLiteral("250"));
    QCOMPARE(start->value(), 250);
    start->findChild<QLineEdit*>()->setText(QStringLiteral("99999999"));
    QCOMPARE(start->value(), 10000000);
  }

  void closeAsksAndOnlyNoKeepsTheWindow() {
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.dialogs.answers.enqueue(false);
    QTest::mouseClick(f.Find<QToolButton>("exitButton"), Qt::LeftButton);
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.dialogs.questions, QStringList{QStringLiteral(u"确认退出Quorvana吗？")});

    f.dialogs.answers.enqueue(false);
    QVERIFY(!f.window->close());  // the close box
    QVERIFY(f.window->isVisible());

    f.dialogs.answers.enqueue(true);
    QVERIFY(f.window->close());
    QVERIFY(!f.window->isVisible());
    QCOMPARE(f.dialogs.questions.size(), 3);
  }

  void searchAndStopDriveTheCrawlAndNoToTheCloseQuestionKeepsItRunning() {
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.Find<QSpinBox>("paceSpin")->setValue(3);
    f.Find<QSpinBox>("startPageSpin")->setValue(4);
    f.window->results().AppendRecord(Record(QStringLiteral("old"), {}, {}));
    QTest::mouseClick(f.Find<QToolButton>("searchButton"), Qt::LeftButton);

    QCOMPARE(f.host.navigations.size(), std::size_t{1});
    QCOMPARE(FromGbk(f.host.navigations.front()),
             QStringLiteral(
                 "http://s.a.example.com/company/%E6%B7%B1%E5%9C%B3+%E6%9C%BA%E6%A2%B0/4.html"));
    QCOMPARE(f.window->results_view()->model()->rowCount(), 0);
    const QString status[] = {QStringLiteral("999999"), QStringLiteral("4"), QStringLiteral("0"),
                              QStringLiteral(u"正在搜索...")};
    const char* const panels[] = {"pageCountLabel", "currentPageLabel", "recordCountLabel",
                                  "statusMessageLabel"};
    for (int i = 0; i < 4; ++i) QCOMPARE(f.Text(panels[i]), status[i]);
    QVERIFY(!f.Find<QToolButton>("searchButton")->isEnabled());
    QVERIFY(!f.Find<QToolButton>("loginButton")->isEnabled());
    QVERIFY(f.Find<QToolButton>("stopButton")->isEnabled());
    QVERIFY(f.window->result_poll().Enabled());
    QCOMPARE(f.window->result_poll().Interval(), 3000);

    f.dialogs.answers.enqueue(false);
    QVERIFY(!f.window->close());
    QVERIFY(f.window->result_poll().Enabled());  // the crawl goes on

    QTest::mouseClick(f.Find<QToolButton>("stopButton"), Qt::LeftButton);
    QCOMPARE(f.Text("statusMessageLabel"), QStringLiteral(u"终止搜索..."));
    QVERIFY(f.Find<QToolButton>("searchButton")->isEnabled());
    QVERIFY(!f.Find<QToolButton>("stopButton")->isEnabled());
    QVERIFY(f.dialogs.errors.isEmpty());
  }

  void minimisingRunsTheTrayHook() {
    Fixture f;
    int hides = 0;
    f.window->SetMinimizeHandler([&] { ++hides; });
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->setWindowState(Qt::WindowMinimized);
    QTRY_COMPARE(hides, 1);
  }

  void searchRefusesAStartPageAboveTheLast() {
    Fixture f;
    f.Find<QSpinBox>("startPageSpin")->setValue(1000000);
    QTest::mouseClick(f.Find<QToolButton>("searchButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.messages, QStringList{QStringLiteral(u"起始搜索页数超过最大值！")});
    QVERIFY(f.host.navigations.empty());
    QVERIFY(f.Find<QToolButton>("searchButton")->isEnabled());
  }

  void loginOpensThePortalsLoginPage_data() {
    QTest::addColumn<QString>("portal");
    QTest::addColumn<QString>("address");  // empty: no navigation
    QTest::newRow("A") << QStringLiteral(u"阿里巴巴")
                       << QStringLiteral("http://login.a.example.com/cp/cp1.html");
    QTest::newRow("B") << QStringLiteral(u"慧聪中国")
                       << QStringLiteral("http://b2b.b.example.com/supermarket/icompany.html");
    QTest::newRow("C") << QStringLiteral(u"万国商业")
                       << QStringLiteral("http://search.c.example.com/");
    QTest::newRow("D typed") << QStringLiteral(u"中国制造")
                             << QStringLiteral("http://www.d.example.com/");
    QTest::newRow("trailing blank") << QStringLiteral(u"阿里巴巴 ") << QString();
    QTest::newRow("other text") << QStringLiteral("google") << QString();
    QTest::newRow("empty") << QString() << QString();
  }

  void loginOpensThePortalsLoginPage() {
    QFETCH(QString, portal);
    QFETCH(QString, address);
    Fixture f;
    f.Find<QComboBox>("portalCombo")->setEditText(portal);
    QTest::mouseClick(f.Find<QToolButton>("loginButton"), Qt::LeftButton);
    if (address.isEmpty()) {
      QVERIFY(f.host.navigations.empty());
    } else {
      QCOMPARE(f.host.navigations.size(), std::size_t{1});
      QCOMPARE(FromGbk(f.host.navigations.front()), address);
    }
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(f.Find<QSpinBox>("startPageSpin")->value(), 1);  // no crawl state touched
  }

  void loginFailureGoesToTheErrorDialog() {
    Fixture f;
    f.host.refuse = true;
    QTest::mouseClick(f.Find<QToolButton>("loginButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("Navigation refused.")});
  }

  void appendedRowsShowInTableAndStatus() {
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    auto* view = f.Find<QTreeView>("resultsView");
    quorvana::ResultsTable& table = f.window->results();

    // Empty name and empty middle fields: the cells after them keep their column.
    table.AppendRecord(Record(QString(), QString(), QStringLiteral(u"深圳市宝安区")));
    QCOMPARE(view->model()->rowCount(), 1);
    QCOMPARE(f.Text("recordCountLabel"), QStringLiteral("1"));
    QCOMPARE(view->model()->index(0, 0).data().toString(), QString());
    QCOMPARE(view->model()->index(0, 2).data().toString(), QString());
    QCOMPARE(view->model()->index(0, 8).data().toString(), QStringLiteral(u"深圳市宝安区"));

    const CompanyRecord twice =
        Record(QStringLiteral(u"深圳机械有限公司"), QStringLiteral("0755-1234"), {});
    table.AppendRecord(twice);
    table.AppendRecord(twice);
    QCOMPARE(f.Text("recordCountLabel"), QStringLiteral("3"));
    QCOMPARE(view->model()->index(2, 0).data().toString(), QStringLiteral(u"深圳机械有限公司"));
    QCOMPARE(view->model()->index(2, 2).data().toString(), QStringLiteral("0755-1234"));

    for (int i = 0; i < 300; ++i) table.AppendRecord(Record(QString::number(i), {}, {}));
    QCOMPARE(f.Text("recordCountLabel"), QStringLiteral("303"));
    // The newest row is scrolled into view once the event loop has run.
    QTRY_VERIFY(
        view->viewport()->rect().intersects(view->visualRect(view->model()->index(302, 0))));
    QVERIFY(view->verticalScrollBar()->value() > 0);

    table.ClearTable();
    QCOMPARE(view->model()->rowCount(), 0);
    QCOMPARE(f.Text("recordCountLabel"),
             QStringLiteral("303"));  // Search resets the count, not Clear
    table.ClearTable();
    QCOMPARE(view->model()->rowCount(), 0);
    table.SetRecordCount(0);
    QCOMPARE(f.Text("recordCountLabel"), QStringLiteral("0"));
  }

  void errorDialogTextByTheFullStopRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QStringLiteral("File not found") << QStringLiteral("File not found.");
    QTest::newRow("full stop") << QStringLiteral("Done.") << QStringLiteral("Done.");
    QTest::newRow("bang") << QStringLiteral("Oops!") << QStringLiteral("Oops!");
    QTest::newRow("bracket") << QStringLiteral("(x)") << QStringLiteral("(x)");
    QTest::newRow("blank") << QStringLiteral("end ") << QStringLiteral("end ");
    QTest::newRow("slash sorts after") << QStringLiteral("a/") << QStringLiteral("a/.");
    QTest::newRow("chinese bang") << QStringLiteral(u"起始搜索页数超过最大值！")
                                  << QStringLiteral(u"起始搜索页数超过最大值！.");
    QTest::newRow("chinese") << QStringLiteral(u"文件错误") << QStringLiteral(u"文件错误.");
  }

  void errorDialogTextByTheFullStopRule() {
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    const bool ran =
        quorvana::gui::Guard(dialogs, nullptr, [&] { throw quorvana::Error(ToGbk(message)); });
    QVERIFY(!ran);
    QTEST(dialogs.errors.value(0), "shown");
    QCOMPARE(dialogs.errors.size(), 1);
  }

  void commandsRunThroughTheGuard() {
    Fixture f;
    int runs = 0;
    f.window->SetCommand(MainWindow::Command::kFaxTidier, [&] { ++runs; });
    f.window->SetCommand(MainWindow::Command::kExportAll,
                         [] { throw std::runtime_error("Disk full"); });
    f.Find<QAction>("faxTidierAction")->trigger();
    QCOMPARE(runs, 1);
    QTest::mouseClick(f.Find<QToolButton>("exportAllButton"), Qt::LeftButton);
    f.Find<QAction>("exportAllAction")->trigger();
    QCOMPARE(f.dialogs.errors,
             (QStringList{QStringLiteral("Disk full."), QStringLiteral("Disk full.")}));
    // A command without a hook does nothing.
    f.Find<QAction>("exportMemberCodesAction")->trigger();
    QCOMPARE(f.dialogs.errors.size(), 2);
  }

  // Another start of the program on this data folder brings the window back
  // from the tray (hidden) and from the task bar (minimised); with the tray's
  // hook set, the tray does it.
  void bringToFrontShowsTheWindowAgain() {
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->hide();
    f.window->BringToFront();
    QVERIFY(f.window->isVisible());
    f.window->setWindowState(Qt::WindowMinimized);
    QVERIFY(f.window->isMinimized());
    f.window->BringToFront();
    QVERIFY(!f.window->isMinimized());
    QVERIFY(f.window->isVisible());

    int fronts = 0;
    f.window->SetFrontHandler([&fronts] { ++fronts; });
    f.window->BringToFront();
    QCOMPARE(fronts, 1);
  }

  // What a finished search passed over: nothing shown when it passed over
  // nothing, never "本次跳过0页".
  void finishNoteNamesOnlyWhatWasPassedOver_data() {
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("blocked");
    QTest::addColumn<QString>("note");  // empty: the panel is hidden
    QTest::newRow("nothing") << 0 << 0 << QString();
    QTest::newRow("skipped") << 3 << 0 << QStringLiteral(u"本次跳过3页");
    QTest::newRow("blocked") << 0 << 2 << QStringLiteral(u"被拦截2页");
    QTest::newRow("both") << 3 << 2 << QStringLiteral(u"本次跳过3页，被拦截2页");
  }

  void finishNoteNamesOnlyWhatWasPassedOver() {
    QFETCH(int, skipped);
    QFETCH(int, blocked);
    QFETCH(QString, note);
    quorvana::gui::StatusBar bar;
    bar.show();
    bar.SetFinishNote(5, 5);  // a note left by the search before
    bar.SetFinishNote(skipped, blocked);
    auto* label = bar.findChild<QLabel*>(QStringLiteral("finishNoteLabel"));
    QCOMPARE(label->isVisible(), !note.isEmpty());
    if (!note.isEmpty()) QCOMPARE(label->text(), note);
  }

  void newOnlyBoxIsOffAndShowsTheSkippedCount() {
    Fixture f;
    f.window->show();
    auto* box = f.Find<QCheckBox>("newOnlyCheck");
    QCOMPARE(box->text(), QStringLiteral(u"只要新公司"));
    QVERIFY(!box->isChecked());
    QVERIFY(!f.Find<QLabel>("knownSkippedLabel")->isVisible());
    box->setChecked(true);
    QVERIFY(f.Find<QLabel>("knownSkippedLabel")->isVisible());
    QCOMPARE(f.Find<QLabel>("knownSkippedLabel")->text(), QStringLiteral(u"已跳过已知公司：0"));
  }

  void crawlOptionsDialogWritesTheFileAndShowsTheProxy() {
    Fixture f;
    f.window->show();
    QVERIFY(!f.Find<QLabel>("proxyLabel")->isVisible());
    f.Find<QAction>("crawlOptionsAction")->trigger();
    auto* dialog = f.window->findChild<QDialog*>(QStringLiteral("crawlOptionsDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    auto* proxy = dialog->findChild<QLineEdit*>(QStringLiteral("proxyEdit"));
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("optionsOkButton"));
    const QString file = f.dir.filePath(QStringLiteral("crawl-options.conf"));

    // A proxy the browser cannot use keeps the dialog open and the file unwritten.
    proxy->setText(QStringLiteral("ftp://proxy.test:21"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("optionsProblemLabel"))->isVisible());
    QVERIFY(!QFile::exists(file));

    proxy->setText(QStringLiteral("http://crawler:secret@proxy.test:3128"));
    dialog->findChild<QCheckBox*>(QStringLiteral("paceJitterCheck"))->setChecked(true);
    dialog->findChild<QSpinBox*>(QStringLiteral("emptyPagesSpin"))->setValue(5);
    QTest::mouseClick(ok, Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());

    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    QVERIFY(text.contains("\nend_after_empty_pages=5\n"));
    QVERIFY(text.contains("\npace_jitter=1\n"));
    QVERIFY(text.contains("\nproxy=http://crawler:secret@proxy.test:3128\n"));
    QCOMPARE(f.window->crawl_options().end_after_empty_pages, 5);
    auto* label = f.Find<QLabel>("proxyLabel");
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QStringLiteral(u"代理：proxy.test:3128"));
  }

  void openCrawlLogCreatesTheLogAndOpensIt() {
    Fixture f;
    QString opened;
    f.window->SetFileOpener([&opened](const QString& path) { opened = path; });
    f.Find<QAction>("openCrawlLogAction")->trigger();
    QCOMPARE(opened, f.dir.filePath(QStringLiteral("crawl.log")));
    QVERIFY(QFile::exists(opened));
    QCOMPARE(f.dialogs.errors.size(), 0);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
