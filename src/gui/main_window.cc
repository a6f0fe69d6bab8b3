/*
 * Builds the main window from its parts and routes their signals, leaving the crawl to a
 * WindowSession it owns. The constructor creates the toolbar, status bar, search bar, results pane
 * and browser area before the session, because the session is handed pointers to all of them.
 * Commands go either to the session or, for hooks set with SetCommand, through the window's error
 * guard. The window also waits for its native window to be exposed before a restore offer. It
 * hands minimising and bringing to front to handlers its owner may set.
 */
#include "gui/main_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "browser/gbk_qt.h"
#include "crawl/search_bar_settings.h"
#include "gui/command_guard.h"
#include "gui/info_bar.h"
#include "gui/maker_info.h"
#include "gui/results_pane.h"
#include "gui/search_bar.h"
#include "gui/status_bar.h"
#include "gui/window_toolbar.h"
#include "portals/portal_profile.h"
#include "session/crawl_session.h"
#include "settings/settings_file.h"

namespace quorvana::gui {

using browser::ToGbk;

namespace {

// The initial client size in pixels; the constructor also centres a frame of this size on the
// primary screen's available area.
constexpr int kWidth = 687;
constexpr int kHeight = 497;

// The result address held before the first search; never read before a
// search replaces it, but kept realistic for the settings file.
std::string SampleResultAddress(const PortalHosts& hosts) {
  // When this portal is not found, the search bar starts with an empty sample address.
  const Portal* portal = FindPortal(ToGbk(QStringLiteral(u"阿里巴巴")));
  if (!portal) return {};
  const SearchAddress address =
      BuildSearchAddress(*portal, hosts, ToGbk(QStringLiteral(u"深圳 机械")));
  return ResultPageUrl(*portal, address, 1);
}

}  // namespace

MainWindow::MainWindow(Dialogs& dialogs, PageHost& page_host, QWidget* browser,
                       MainWindowSetup setup, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), page_host_(page_host), setup_(std::move(setup)) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(MainWindowCaption());
  setFont(UiFont());
  setContextMenuPolicy(Qt::NoContextMenu);  // no toolbar-hiding menu
  resize(kWidth, kHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Example: on an available area of 1920x1040 at the origin, the centre is (959,519). Moving
    // the 687x497 frame's centre there puts its top-left at (616,271).
    QRect frame(QPoint(0, 0), QSize(kWidth, kHeight));
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }

  toolbar_ = new WindowToolbar(this);
  addToolBar(Qt::TopToolBarArea, toolbar_);
  status_ = new StatusBar(this);
  setStatusBar(status_);
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("ClientArea"));
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The status bar and the dialogs must exist before the search bar, which reports to the one and
  // asks through the other.
  search_bar_ = new SearchBar(*status_, dialogs_, SampleResultAddress(setup_.hosts), central);
  search_bar_->SetCrawlButtons(
      {toolbar_->search_button(), toolbar_->stop_button(), toolbar_->login_button()});
  results_pane_ = new ResultsPane(central);
  column->addWidget(search_bar_);
  column->addWidget(results_pane_);
  column->addWidget(BuildBrowserArea(browser), 1);
  setCentralWidget(central);

  // info_ is set only inside BuildBrowserArea on the line above. Creating the session any earlier
  // would hand it a null info bar.
  crawl_ = std::make_unique<WindowSession>(
      WindowParts{this, &dialogs_, &page_host_, search_bar_, status_, info_}, setup_);
  // The pane shows the session's own table, which is why the destructor drops it before the
  // session goes.
  results_pane_->ShowTable(crawl_->session().results());

  connect(toolbar_, &WindowToolbar::commandRequested, this, &MainWindow::RunCommand);
  connect(results_pane_, &ResultsPane::commandRequested, this, &MainWindow::RunCommand);
  connect(toolbar_, &WindowToolbar::loginClicked, this, &MainWindow::Login);
  connect(toolbar_, &WindowToolbar::searchClicked, crawl_.get(), &WindowSession::Search);
  connect(toolbar_, &WindowToolbar::stopClicked, crawl_.get(), &WindowSession::Stop);
  connect(toolbar_, &WindowToolbar::saveProgressClicked, crawl_.get(),
          &WindowSession::SaveProgress);
  connect(toolbar_, &WindowToolbar::exitClicked, this, &MainWindow::RequestClose);
  connect(info_, &InfoBar::continueClicked, crawl_.get(), &WindowSession::ContinueCrawl);
  connect(status_, &StatusBar::newOnlyToggled, crawl_.get(), &WindowSession::SetNewOnly);
  connect(results_pane_, &ResultsPane::recordCountChanged, status_, &StatusBar::SetRecordCount);
  connect(results_pane_, &ResultsPane::crawlOptionsRequested, this, &MainWindow::ShowCrawlOptions);
  connect(results_pane_, &ResultsPane::crawlLogRequested, this, &MainWindow::OpenCrawlLog);
  connect(results_pane_, &ResultsPane::searchJobRequested, this, &MainWindow::ShowJobDialog);
  connect(crawl_.get(), &WindowSession::jobEnded, this, &MainWindow::jobEnded);
  connect(crawl_.get(), &WindowSession::restoreChecked, this, &MainWindow::restoreChecked);
  connect(crawl_.get(), &WindowSession::crawlPaused, this, [this](const QString& url) {
    // "搜索" goes on with this crawl too.
    toolbar_->search_button()->setEnabled(true);
    emit crawlPaused(url);
  });
  connect(crawl_.get(), &WindowSession::crawlGoingOn, this, &MainWindow::crawlGoingOn);

  results_pane_->setFocus();
  WindowToolbar::UseHintColours();
  // Minimising goes to minimize_handler_ (changeEvent), set by the tray.
  RunGuarded([this] { LoadSettings(SettingsPath(setup_.data_folder), *search_bar_); });
}

// crawl_ is a member and is destroyed right after this body, while the pane is a child that
// QWidget's destructor deletes later. Dropping the table here keeps the pane from pointing at a
// table that is already gone.
MainWindow::~MainWindow() {
  // The table goes with the session, before the window's children do.
  results_pane_->DropTable();
}

// Stacks the info bar above the browser with no margins or spacing. A given browser is reparented
// into the panel and takes all spare height. With a null browser only the info bar is placed, so
// info_ is valid either way.
QWidget* MainWindow::BuildBrowserArea(QWidget* browser) {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("browserArea"));
  panel->setFrameShape(QFrame::NoFrame);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  info_ = new InfoBar(panel);
  layout->addWidget(info_);
  if (browser) {
    browser->setObjectName(QStringLiteral("browser"));
    browser->setParent(panel);
    layout->addWidget(browser, 1);
  }
  return panel;
}

QFont MainWindow::UiFont() {
  QFont font;
  font.setFamilies({QStringLiteral("SimSun"), QStringLiteral(u"宋体"), QStringLiteral("NSimSun"),
                    QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Droid Sans Fallback")});
  font.setPixelSize(12);
  return font;
}

SearchBarView& MainWindow::search_bar() { return *search_bar_; }
// These accessors reach through crawl_, so they hold only after the constructor has created the
// session and before destruction.
ResultsTable& MainWindow::results() { return crawl_->session().results(); }
CrawlSession& MainWindow::session() { return crawl_->session(); }
CrawlController& MainWindow::crawl() { return crawl_->session().controller(); }
CrawlTimer& MainWindow::result_poll() { return crawl_->session().result_poll(); }
CrawlTimer& MainWindow::contact_poll() { return crawl_->session().contact_poll(); }
CrawlTimer& MainWindow::autosave_timer() { return crawl_->session().autosave_timer(); }
QTreeView* MainWindow::results_view() const { return results_pane_; }
QMenu* MainWindow::results_menu() const { return results_pane_->menu(); }
const CrawlOptions& MainWindow::crawl_options() const { return crawl_->crawl_options(); }

void MainWindow::SetCrawlOptionsHandler(std::function<void(const CrawlOptions&)> handler) {
  crawl_->SetCrawlOptionsHandler(std::move(handler));
}

void MainWindow::SetFileOpener(std::function<void(const QString& path)> opener) {
  crawl_->SetFileOpener(std::move(opener));
}

void MainWindow::SetCommand(Command command, std::function<void()> handler) {
  // A later call for the same command replaces the handler; an empty function is stored, but
  // RunCommand treats it as absent.
  commands_[command] = std::move(handler);
}

void MainWindow::SetMinimizeHandler(std::function<void()> handler) {
  minimize_handler_ = std::move(handler);
}

void MainWindow::SetFrontHandler(std::function<void()> handler) {
  front_handler_ = std::move(handler);
}

bool MainWindow::RunGuarded(const std::function<void()>& handler) {
  return Guard(dialogs_, this, handler);
}

// Unknown commands and empty handlers do nothing. Others run under the guard, so a failure goes to
// the window's error handling instead of leaving the slot.
void MainWindow::RunCommand(Command command) {
  auto it = commands_.find(command);
  if (it == commands_.end() || !it->second) return;
  RunGuarded(it->second);
}

void MainWindow::Login() { crawl_->Login(); }
void MainWindow::RequestClose() { close(); }
void MainWindow::ShowCrawlOptions() { crawl_->ShowCrawlOptions(); }
void MainWindow::OpenCrawlLog() { crawl_->OpenCrawlLog(); }
void MainWindow::ShowJobDialog() { crawl_->ShowJobDialog(); }

// isVisible alone turns true before the window system shows the window. Only an exposed native
// handle means the window is really on screen.
bool MainWindow::IsOnScreen() const {
  return isVisible() && windowHandle() && windowHandle()->isExposed();
}

// Before exposure, this call only sets the flag and eventFilter makes the offer once. A call while
// on screen clears the flag, so the offer is not repeated on a later exposure.
void MainWindow::OfferRestore() {
  if (IsOnScreen()) {
    restore_pending_ = false;
    crawl_->OfferRestore();
  } else {
    restore_pending_ = true;  // eventFilter asks once the window is exposed
  }
}

void MainWindow::BringToFront() {
  // With a front handler set, the handler alone brings the window back and the window's own
  // raising is skipped.
  if (front_handler_) {
    RunGuarded(front_handler_);
    return;
  }
  // Clears only the minimised bit, so a maximised or full-screen state survives.
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Only an explicit No keeps the program (and a running crawl) going.
  if (crawl_->ConfirmClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Only a change that ends minimised counts, and only while a handler is set; restoring from
  // minimised triggers nothing.
  if (event->type() == QEvent::WindowStateChange && isMinimized() && minimize_handler_) {
    // Hiding from inside the state change confuses some window managers.
    QTimer::singleShot(0, this, [this] {
      // Checked again because the handler may be cleared before the queued call runs.
      if (minimize_handler_) RunGuarded(minimize_handler_);
    });
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Focus and the filter are set up once; later show events, such as coming back from the tray,
  // repeat neither.
  if (!shown_once_) {
    shown_once_ = true;
    results_pane_->setFocus();  // the active control at start
    // The native window exists now; its exposure tells when it is on screen.
    if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
  }
}

// Only exposure of this window's own handle counts, and only while an offer waits. Clearing the
// flag before queuing keeps a second Expose from queuing another offer. The event is always passed
// on.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (restore_pending_ && event->type() == QEvent::Expose && watched == windowHandle() &&
      windowHandle()->isExposed()) {
    restore_pending_ = false;
    // After the exposure has been handled, so the window is painted behind the question.
    QTimer::singleShot(0, this, [this] { crawl_->OfferRestore(); });
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace quorvana::gui
