// The main window driven as the user sees it: its initial state, the search
// bar restored from the settings file, the close question, Login, the
// results table and the error guard. No WebEngine: a recording page host and
// a plain widget stand in for the browser.
#include "gui/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "browser/gbk_qt.h"
#include "browser/path_text.h"
#include "crawl/portal_profile.h"
#include "crawl/search_bar_view.h"
#include "gui/command_guard.h"
#include "gui/status_bar.h"
#include "io/error.h"
#include "journal/crawl_journal.h"
#include "recording_page_host.h"
#include "sampleportal/sample_portal.h"
#include "scripted_dialogs.h"
#include "support/fake_page_host.h"
#include "support/fake_timer.h"

using quorvana::CompanyRecord;
using quorvana::browser::FromGbk;
using quorvana::browser::QStringToPath;
using quorvana::browser::ToGbk;
using quorvana::gui::MainWindow;
using quorvana::gui::testing::RecordingPageHost;
using quorvana::gui::testing::ScriptedDialogs;

namespace {

const QString kTitle = QStringLiteral(u"『Quorvana』 V2.9");

// A window over a fresh data folder, with its fakes; Qt timers unless the
// test brings a fake clock's.
struct Fixture {
  // `subfolder`: the data folder is this folder inside the temporary one.
  explicit Fixture(const QByteArray* settings = nullptr,
                   quorvana::CrawlTimerFactory* timers = nullptr,
                   const QString& subfolder = QString())
      : folder(subfolder.isEmpty() ? dir.path() : dir.filePath(subfolder)) {
    if (!QDir().mkpath(folder)) qFatal("cannot make the data folder");
    if (settings) {
      QFile file(Path(QStringLiteral("quorvadir.ini")));
      if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the settings file");
      file.write(*settings);
    }
    window = std::make_unique<MainWindow>(
        dialogs, host, new QWidget,
        quorvana::gui::MainWindowSetup{QStringToPath(folder) + "/", {}, timers});
  }
  QString Path(const QString& name) const { return folder + QLatin1Char('/') + name; }
  template <typename T>
  T* Find(const char* name) const {
    T* child = window->findChild<T*>(QLatin1String(name));
    if (!child) qWarning("no child %s", name);
    return child;
  }
  QString Text(const char* label) const { return Find<QLabel>(label)->text(); }

  QTemporaryDir dir;
  QString folder;
  ScriptedDialogs dialogs;
  RecordingPageHost host;
  std::unique_ptr<MainWindow> window;
};

// Whether the whole of a label's text fits in the label as it is laid out:
// nothing cut at the window's width.
bool ShownInFull(const QLabel* label) {
  const QRect room = label->contentsRect();
  const QRect needed = label->fontMetrics().boundingRect(
      room, Qt::TextWordWrap | static_cast<int>(label->alignment()), label->text());
  return label->isVisible() && needed.width() <= room.width() && needed.height() <= room.height();
}

CompanyRecord Record(const QString& name, const QString& phone, const QString& address) {
  CompanyRecord r;
  r.company_name = ToGbk(name);
  r.phone = ToGbk(phone);
  r.address = ToGbk(address);
  return r;
}

// A crawl cut off on result page 2 after its first company, in the journal of
// the fixture's data folder; `saved`: "进程" saved that row before the crash.
void WriteInterruptedCrawl(const Fixture& f, bool saved) {
  quorvana::CrawlJournal journal(QStringToPath(f.Path(QStringLiteral("crawl-journal.dat"))));
  journal.Begin(
      {ToGbk(QStringLiteral(u"慧聪中国")), ToGbk(QStringLiteral(u"上海 阀门")), 5, 2, 0, "window"});
  journal.ResultPageRead(2, {"http://c.test/a", "http://c.test/b"});
  journal.RowAppended(2, 1, "http://c.test/a",
                      Record(QStringLiteral(u"上海阀门厂"), QStringLiteral("021-1"), {}));
  if (saved) journal.RowsSaved(1);
}

QByteArray Gbk(const QString& text) { return QByteArray::fromStdString(ToGbk(text)); }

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
    const char* entries[] = {"exportAllAction",      "exportPhonesAction",
                             "exportMobilesAction",  "exportFaxesAction",
                             "exportWebSitesAction", "exportMemberCodesAction",
                             "fieldConverterAction", "faxTidierAction"};
    QMenu* menu = f.Find<QMenu>("resultsMenu");
    // The table's eight entries, then, apart, the crawl's options and log.
    QCOMPARE(menu->actions().size(), 11);
    for (int i = 0; i < 8; ++i)
      QCOMPARE(menu->actions().at(i)->objectName(), QLatin1String(entries[i]));
    QCOMPARE(menu->actions().at(7)->text(), QStringLiteral(u"传真号码列表整理"));
    QVERIFY(menu->actions().at(8)->isSeparator());
    QCOMPARE(menu->actions().at(9)->text(), QStringLiteral(u"搜索选项"));
    QCOMPARE(menu->actions().at(10)->text(), QStringLiteral(u"打开搜索日志"));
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
  // offers to go on. Either answer is asked once.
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
    f.window->OfferRestore();
    QVERIFY(f.dialogs.questions.isEmpty());  // not before the window is on screen
    f.window->show();
    QTRY_COMPARE(f.dialogs.questions.size(), 1);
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
    QTest::qWait(50);  // the deferred offer's turn; nothing to wait for when it is right
    QVERIFY(f.dialogs.questions.isEmpty());
    QVERIFY(f.Text("infoMessageLabel").startsWith(QStringLiteral(u"未恢复的名录已保存为：")));
    QCOMPARE(QDir(f.folder).entryList({QStringLiteral("crawl-journal-*.txt")}).size(), 1);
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
