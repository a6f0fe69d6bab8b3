// The tray: its icon and menu, hiding and bringing back the window, the
// fallback without a tray, and exit through the window's close question.
#include "gui/tray/tray_controller.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "browser/path_text.h"
#include "browser/qt_crawl_timer.h"
#include "fake_tray_icon_port.h"
#include "gui/main_window.h"
#include "gui/tray/program_icon.h"
#include "scripted_dialogs.h"
#include "support/fake_page_host.h"

using quorvana::gui::TrayController;
using quorvana::testing::FakeTrayIconPort;

namespace {

// Stands in for the main window: reports minimising the way it does (after
// the state change has been handled) and answers the close question.
class StandInWindow final : public QWidget {
 public:
  // Set by Rig right after the controller is built; the queued minimise report calls through it.
  TrayController* tray = nullptr;
  bool answer_yes = true;
  int questions = 0;
  int minimize_reports = 0;  // reports that reached the tray

 protected:
  // The base handler runs first, and singleShot(0) queues the report so it reaches the tray only
  // after the state change is done; a window restored meanwhile still sends it, and the window as
  // context drops it if the window is destroyed first.
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
      QTimer::singleShot(0, this, [this] {
        tray->WindowMinimized();
        ++minimize_reports;
      });
    }
  }
  // Counts each close attempt and accepts or ignores it per answer_yes, standing in for the yes or
  // no of the real window's close question.
  void closeEvent(QCloseEvent* event) override {
    ++questions;
    event->setAccepted(answer_yes);
  }
};

// A window with its tray, and a timer standing in for a running crawl.
struct Rig {
  // Declared before tray, and members are destroyed in reverse order, so the controller goes
  // before the window it holds.
  StandInWindow window;
  // Points into the fake whose ownership moves to the controller, so it is valid only while tray
  // lives.
  FakeTrayIconPort* port = nullptr;
  int program_ends = 0;
  std::unique_ptr<TrayController> tray;
  int ticks = 0;
  // Ticks every 2 ms from construction on; the tests require that hiding or showing the window
  // never stops it.
  QTimer crawl;

  explicit Rig(bool tray_available = true) {
    auto fake = std::make_unique<FakeTrayIconPort>();
    fake->available = tray_available;
    port = fake.get();
    tray = std::make_unique<TrayController>(std::move(fake), window, [this] { ++program_ends; });
    window.tray = tray.get();
    // A fixed geometry, so the window brought back from the tray can be compared to it.
    window.setGeometry(100, 80, 400, 300);
    window.show();
    QObject::connect(&crawl, &QTimer::timeout, [this] { ++ticks; });
    crawl.start(2);
  }

  QAction& Item(const char* name) {
    // Looks items up by object name and ends the run with qFatal when one is missing, since
    // callers use the returned reference unchecked.
    auto* action = tray->Menu().findChild<QAction*>(QString::fromLatin1(name));
    if (action == nullptr) qFatal("no menu item %s", name);
    return *action;
  }
  bool ShowEnabled() { return Item("showWindowAction").isEnabled(); }
  bool HideEnabled() { return Item("minimizeAction").isEnabled(); }
  bool CrawlGoesOn() {
    const int then = ticks;
    // Waits, processing events, up to qWaitFor's default 5 seconds for at least three more ticks,
    // e.g. from 10 until ticks reaches 13.
    return QTest::qWaitFor([&] { return ticks > then + 2; });
  }
};

}  // namespace

class TrayControllerTest final : public QObject {
  Q_OBJECT

 private slots:
  void IconTipAndMenuAtStart() {
    Rig rig;
    QVERIFY(rig.port->shown);
    QCOMPARE(rig.port->tip, QStringLiteral(u"『Quorvana』 V2.9"));
    QVERIFY(!rig.port->icon.isNull());
    // The port must have been handed the controller's own menu object.
    QCOMPARE(rig.port->menu, &rig.tray->Menu());
    QCOMPARE(rig.tray->Menu().objectName(), QStringLiteral("trayMenu"));

    const QList<QAction*> items = rig.tray->Menu().actions();
    // Names and captions are parallel lists in menu order; the separator's caption is empty.
    const QStringList names = {"showWindowAction", "minimizeAction", "directoryWindowAction",
                               "contactAction",    "homePageAction", "aboutAction",
                               "exitSeparator",    "exitAction"};
    const QStringList captions = {QStringLiteral(u"显示主程序(&S)"),
                                  QStringLiteral(u"最小化显示(&M)"),
                                  QStringLiteral(u"名录库(&D)"),
                                  QStringLiteral(u"与我们联系(&L)"),
                                  QStringLiteral(u"访问Miravelt主页(&V)"),
                                  QStringLiteral(u"关于本软件(&A)"),
                                  QString(),
                                  QStringLiteral(u"退 出(&Exit)")};
    QCOMPARE(items.size(), names.size());
    for (int i = 0; i < items.size(); ++i) {
      QCOMPARE(items[i]->objectName(), names[i]);
      QCOMPARE(items[i]->text(), captions[i]);
      QCOMPARE(items[i]->isSeparator(), names[i] == u"exitSeparator");
      // Only the separator is a separator, and every item but the show-window one is enabled.
      QCOMPARE(items[i]->isEnabled(), names[i] != u"showWindowAction");  // the window is shown
    }
    QVERIFY(rig.window.isVisible());
  }

  void ProgramIconIsADrawing() {
    const QPixmap icon = quorvana::gui::DrawProgramIcon();
    QCOMPARE(icon.size(), QSize(32, 32));
    const QImage image = icon.toImage();
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);     // clear around the drawing
    QCOMPARE(qAlpha(image.pixel(8, 12)), 255);  // a page
    QVERIFY(quorvana::gui::ProgramWindowIcon().availableSizes().contains(QSize(32, 32)));
  }

  // Crosses both ways of hiding, the window's own minimise and the menu item, with both ways back,
  // a left click on the icon and the show item.
  void HideToTrayAndBringBack_data() {
    QTest::addColumn<QString>("hide");
    QTest::addColumn<QString>("show");
    QTest::newRow("minimise, click") << "minimise"
                                     << "click";
    QTest::newRow("minimise, menu") << "minimise"
                                    << "menu";
    QTest::newRow("menu, click") << "menu"
                                 << "click";
    QTest::newRow("menu, menu") << "menu"
                                << "menu";
  }
  void HideToTrayAndBringBack() {
    QFETCH(QString, hide);
    QFETCH(QString, show);
    Rig rig;
    const QRect before = rig.window.geometry();

    // Minimising reaches the tray only through the queued report, hence the QTRY below; the menu
    // item goes to the controller without that report.
    if (hide == u"minimise") rig.window.showMinimized();
    if (hide == u"menu") rig.Item("minimizeAction").trigger();
    QTRY_VERIFY(!rig.window.isVisible());
    QVERIFY(rig.ShowEnabled());
    QVERIFY(!rig.HideEnabled());
    // Hiding from the menu does not minimise.
    QCOMPARE(rig.window.isMinimized(), hide == u"minimise");
    QVERIFY(rig.CrawlGoesOn());

    if (show == u"click") rig.port->Click(QSystemTrayIcon::Trigger);
    if (show == u"menu") rig.Item("showWindowAction").trigger();
    QVERIFY(rig.window.isVisible());
    QVERIFY(!rig.window.isMinimized());
    // Brought back unminimised at the geometry it had before hiding.
    QCOMPARE(rig.window.geometry(), before);
    QVERIFY(!rig.ShowEnabled());
    QVERIFY(rig.HideEnabled());
    QVERIFY(rig.crawl.isActive());
    QVERIFY(rig.CrawlGoesOn());
  }

  // Only Trigger, a single left click, restores; double, middle and context clicks leave the
  // window hidden with the show item still enabled.
  void OnlyALeftClickBringsBack_data() {
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("shows");
    QTest::newRow("left click") << QSystemTrayIcon::Trigger << true;
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << false;
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << false;
    QTest::newRow("menu request") << QSystemTrayIcon::Context << false;
  }
  void OnlyALeftClickBringsBack() {
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, shows);
    Rig rig;
    // Called directly, so the window is hidden with no queued report to wait for.
    rig.tray->MinimizeToTray();
    rig.port->Click(reason);
    QCOMPARE(rig.window.isVisible(), shows);
    QCOMPARE(rig.ShowEnabled(), !shows);
  }

  // A left click on the icon of a shown window changes neither its visibility nor the enabled
  // items.
  void ClickWhileShownKeepsItShown() {
    Rig rig;
    rig.port->Click(QSystemTrayIcon::Trigger);
    QVERIFY(rig.window.isVisible());
    QVERIFY(!rig.ShowEnabled());
    QVERIFY(rig.HideEnabled());
  }

  void RestoredBeforeTheLateReportStaysShown() {
    Rig rig;
    rig.window.showMinimized();
    // The queued report then arrives for a window that is no longer minimised, and the window must
    // stay shown with the hide item enabled.
    rig.window.showNormal();  // before the queued report arrives
    QTRY_VERIFY(rig.window.minimize_reports > 0);
    QVERIFY(rig.window.isVisible());
    QVERIFY(rig.HideEnabled());
  }

  void WithoutTrayMinimisingStaysInTaskBar() {
    Rig rig(/*tray_available=*/false);
    QVERIFY(rig.port->shown);  // shown anyway, in case a tray comes later

    // Without a tray the report leaves the window minimised in the task bar, and the items stay as
    // for a shown window.
    rig.window.showMinimized();
    QTRY_VERIFY(rig.window.minimize_reports > 0);
    QVERIFY(rig.window.isVisible());
    QVERIFY(rig.window.isMinimized());
    QVERIFY(!rig.ShowEnabled());
    QVERIFY(rig.HideEnabled());

    rig.window.showNormal();
    rig.Item("minimizeAction").trigger();  // "最小化显示(&M)" minimises instead of hiding
    QVERIFY(rig.window.isVisible());
    QVERIFY(rig.window.isMinimized());
    QVERIFY(rig.HideEnabled());

    // A tray that appears later is used.
    rig.window.showNormal();
    // Availability is read again at each minimise, so flipping it makes the next minimise hide to
    // the tray.
    rig.port->available = true;
    rig.window.showMinimized();
    QTRY_VERIFY(!rig.window.isVisible());
    QVERIFY(rig.ShowEnabled());
  }

  void MakerItemsAskForTheirCommands_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("request");  // 0 contact, 1 home page, 2 about
    QTest::newRow("contact") << "contactAction" << 0;
    QTest::newRow("home page") << "homePageAction" << 1;
    QTest::newRow("about") << "aboutAction" << 2;
  }
  void MakerItemsAskForTheirCommands() {
    QFETCH(QString, item);
    QFETCH(int, request);
    Rig rig;
    QSignalSpy contact(rig.tray.get(), &TrayController::ContactRequested);
    QSignalSpy home(rig.tray.get(), &TrayController::HomePageRequested);
    QSignalSpy about(rig.tray.get(), &TrayController::AboutRequested);
    rig.Item(item.toLatin1().constData()).trigger();
    // Exactly one of the three signals fires, once; request 1 must give {0, 1, 0}.
    QCOMPARE((QList<int>{int(contact.size()), int(home.size()), int(about.size())}),
             (QList<int>{request == 0, request == 1, request == 2}));
    QVERIFY(rig.window.isVisible());  // the window is left as it is
  }

  // Crosses a shown window and one in the tray with a yes and a no to the close question.
  void ExitAsksTheCloseQuestion_data() {
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("answer_yes");
    QTest::newRow("shown, yes") << false << true;
    QTest::newRow("shown, no") << false << false;
    QTest::newRow("in tray, yes") << true << true;
    QTest::newRow("in tray, no") << true << false;
  }
  void ExitAsksTheCloseQuestion() {
    QFETCH(bool, hidden);
    QFETCH(bool, answer_yes);
    Rig rig;
    if (hidden) rig.tray->MinimizeToTray();
    rig.window.answer_yes = answer_yes;

    // The exit item goes through the window's close, asking exactly once in either state, and
    // calls the end callback only after a yes.
    rig.Item("exitAction").trigger();
    QCOMPARE(rig.window.questions, 1);
    QCOMPARE(rig.program_ends, answer_yes ? 1 : 0);
    if (answer_yes) {
      QVERIFY(!rig.window.isVisible());
    } else {
      // Left exactly as it was, crawl included.
      QCOMPARE(rig.window.isVisible(), !hidden);
      QCOMPARE(rig.ShowEnabled(), hidden);
      QCOMPARE(rig.HideEnabled(), !hidden);
      QVERIFY(rig.CrawlGoesOn());
    }
  }

  // The real window and crawl over a scripted browser: the result page is
  // read and its contact page loaded while the window is in the tray.
  void CrawlOfTheRealWindowGoesOnWhileHidden() {
    QTemporaryDir dir;
    quorvana::gui::testing::ScriptedDialogs dialogs;
    quorvana::testing::FakePageHost host;
    // One scripted result page linking to a single shop address; the contact page under that
    // address is the second navigation expected below.
    host.AddPage("http://s.a.example.com/company/%E6%B7%B1%E5%9C%B3+%E6%9C%BA%E6%A2%B0/1.html",
                 {"", {"http://acme.shop.a.example.com/"}});
    quorvana::gui::MainWindow window(
        dialogs, host, new QWidget,
        quorvana::gui::MainWindowSetup{quorvana::browser::QStringToPath(dir.path()) + "/", {}});
    auto fake = std::make_unique<FakeTrayIconPort>();
    FakeTrayIconPort* port = fake.get();
    // The end callback does nothing here, since this test never exits through the tray.
    TrayController tray(std::move(fake), window, [] {});
    window.SetMinimizeHandler([&tray] { tray.WindowMinimized(); });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QSpinBox*>(QStringLiteral("paceSpin"))->setValue(1);
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("searchButton")),
                      Qt::LeftButton);
    // The search click makes exactly one navigation at once, to the result page.
    QCOMPARE(host.navigations.size(), std::size_t{1});

    // Minimised through the window state, so hiding takes the same path as a user's minimise,
    // through the handler set above.
    window.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(!window.isVisible());
    // The contact page is loaded while the window is hidden; the wait allows 5 seconds for the
    // crawl's own pace.
    QTRY_COMPARE_WITH_TIMEOUT(host.navigations.size(), std::size_t{2}, 5000);
    QCOMPARE(host.navigations[1], "http://acme.shop.a.example.com/athena/contact/acme.html");

    port->Click(QSystemTrayIcon::Trigger);
    QVERIFY(window.isVisible());
    QVERIFY(window.contact_poll().Enabled());  // the contact page's poll is still armed
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("statusMessageLabel"))->text(),
             QStringLiteral(u"正在搜索..."));
    // No error was shown through the scripted dialogs during the whole crawl.
    QVERIFY(dialogs.errors.isEmpty());
  }
};

// QTEST_MAIN creates the QApplication and runs the slots of TrayControllerTest in declaration
// order.
QTEST_MAIN(TrayControllerTest)
#include "tray_controller_test.moc"
