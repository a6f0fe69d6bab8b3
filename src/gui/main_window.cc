#include "gui/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "browser/gbk_qt.h"
#include "browser/qt_crawl_timer.h"
#include "crawl/crawl_controller.h"
#include "crawl/crawl_log.h"
#include "crawl/crawl_session.h"
#include "crawl/page_host.h"
#include "crawl/portal_profile.h"
#include "crawl/proxy_address.h"
#include "gui/command_guard.h"
#include "gui/crawl_options_dialog.h"
#include "gui/dialogs.h"
#include "gui/lenient_spin_box.h"
#include "gui/maker_info.h"
#include "gui/qt_busy_cursor.h"
#include "gui/results_model.h"
#include "gui/search_bar_adapter.h"
#include "io/error.h"
#include "journal/crawl_journal.h"
#include "settings/settings_file.h"

namespace quorvana::gui {

using browser::FromGbk;
using browser::QtCrawlTimer;
using browser::ToGbk;

namespace {

constexpr int kWidth = 687;
constexpr int kHeight = 497;
constexpr int kToolbarHeight = 30;
constexpr int kSearchBarHeight = 28;
constexpr int kTableHeight = 132;
constexpr QSize kButtonSize(55, 23);
// Hint windows: colour value 65280, pure green.
constexpr QColor kHintColour(0, 255, 0);

// The crawl's timers with every tick run through the window's error guard: an
// error that escapes a tick is shown and the other timers keep running.
class GuardedTimers final : public CrawlTimerFactory {
 public:
  GuardedTimers(MainWindow& window, CrawlTimerFactory* inner) : window_(window), inner_(inner) {}

  std::unique_ptr<CrawlTimer> MakeTimer(const std::string& name, int interval_ms,
                                        std::function<void()> on_tick) override {
    auto guarded = [window = &window_, on_tick = std::move(on_tick)] {
      window->RunGuarded(on_tick);
    };
    if (inner_) return inner_->MakeTimer(name, interval_ms, std::move(guarded));
    auto timer = std::make_unique<QtCrawlTimer>(QString::fromStdString(name), interval_ms);
    timer->OnTick(std::move(guarded));
    return timer;
  }

 private:
  MainWindow& window_;
  CrawlTimerFactory* inner_;
};

// The result address held before the first search; never read before a
// search replaces it, but kept realistic for the settings file.
std::string SampleResultAddress(const PortalHosts& hosts) {
  const Portal* portal = FindPortal(ToGbk(QStringLiteral(u"阿里巴巴")));
  if (!portal) return {};
  const SearchAddress address =
      BuildSearchAddress(*portal, hosts, ToGbk(QStringLiteral(u"深圳 机械")));
  return ResultPageUrl(*portal, address, 1);
}

// The end of a search, for the status bar's note of what it passed over.
class FinishNotice final : public CrawlObserver {
 public:
  explicit FinishNotice(std::function<void()> on_finished) : on_finished_(std::move(on_finished)) {}
  void SearchFinished() override { on_finished_(); }

 private:
  std::function<void()> on_finished_;
};

}  // namespace

class MainWindow::PauseFollower final : public CrawlObserver {
 public:
  explicit PauseFollower(MainWindow& window) : window_(window) {}

 private:
  void PageBlocked(const std::string& url, int, const std::string&) override {
    window_.continue_button_->setVisible(true);
    // "搜索" goes on with this crawl too.
    window_.search_button_->setEnabled(true);
    emit window_.crawlPaused(FromGbk(url));
  }
  void ResultPageLoading(int) override { GoingOn(); }
  void ContactPageLoading(const std::string&, int, int) override { GoingOn(); }
  void SearchFinished() override { GoingOn(); }

  void GoingOn() {
    if (window_.continue_button_->isHidden()) return;
    window_.continue_button_->setVisible(false);
    emit window_.crawlGoingOn();
  }

  MainWindow& window_;
};

MainWindow::MainWindow(Dialogs& dialogs, PageHost& page_host, QWidget* browser,
                       MainWindowSetup setup, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), page_host_(page_host), setup_(std::move(setup)) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(MainWindowCaption());
  setFont(UiFont());
  setContextMenuPolicy(Qt::NoContextMenu);  // no toolbar-hiding menu
  resize(kWidth, kHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), QSize(kWidth, kHeight));
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("ClientArea"));
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setCentralWidget(central);

  BuildToolbar();
  BuildSearchBar();
  BuildResultsTable();
  BuildBrowserArea(browser);
  BuildStatusBar();

  SearchBarWidgets widgets;
  widgets.keyword = keyword_edit_;
  widgets.portal = portal_combo_;
  widgets.start_page = start_page_spin_;
  widgets.autosave = autosave_check_;
  widgets.pace = pace_spin_;
  widgets.search = search_button_;
  widgets.stop = stop_button_;
  widgets.login = login_button_;
  widgets.page_count = status_panels_[1];
  widgets.current_page = status_panels_[3];
  widgets.record_count = status_panels_[5];
  widgets.status_message = status_panels_[6];
  widgets.window = this;
  search_bar_ =
      std::make_unique<SearchBarAdapter>(widgets, dialogs_, SampleResultAddress(setup_.hosts));

  CreateSession();
  pause_follower_ = std::make_unique<PauseFollower>(*this);
  session_->controller().AddObserver(pause_follower_.get());
  ShowResults();
  results_view_->setFocus();
  RestoreSettings();
}

MainWindow::~MainWindow() {
  session_->controller().RemoveObserver(pause_follower_.get());
  session_->controller().RemoveObserver(finish_notice_.get());
  // The model listens to the session's table, which goes before the window's
  // children do.
  results_view_->setModel(nullptr);
  delete results_model_;
  results_model_ = nullptr;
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
ResultsTable& MainWindow::results() { return session_->results(); }
CrawlController& MainWindow::crawl() { return session_->controller(); }
CrawlTimer& MainWindow::result_poll() { return session_->result_poll(); }
CrawlTimer& MainWindow::contact_poll() { return session_->contact_poll(); }
CrawlTimer& MainWindow::autosave_timer() { return session_->autosave_timer(); }

void MainWindow::SetCommand(Command command, std::function<void()> handler) {
  commands_[command] = std::move(handler);
}

void MainWindow::SetMinimizeHandler(std::function<void()> handler) {
  minimize_handler_ = std::move(handler);
}

bool MainWindow::RunGuarded(const std::function<void()>& handler) {
  return Guard(dialogs_, this, handler);
}

QString MainWindow::StatusText(int panel) const {
  return status_panels_.at(static_cast<std::size_t>(panel))->text();
}

void MainWindow::RunCommand(Command command) {
  auto it = commands_.find(command);
  if (it == commands_.end() || !it->second) return;
  RunGuarded(it->second);
}

QToolButton* MainWindow::AddToolButton(const char* name, const QString& caption,
                                       const QString& hint, Glyph glyph) {
  auto* button = new QToolButton(this);
  button->setObjectName(QLatin1String(name));
  button->setText(caption);
  button->setToolTip(hint);
  button->setIcon(GlyphIcon(glyph));
  button->setIconSize(QSize(16, 16));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  button->setFixedSize(kButtonSize);
  button->setFocusPolicy(Qt::NoFocus);
  findChild<QToolBar*>(QStringLiteral("toolbar"))->addWidget(button);
  return button;
}

void MainWindow::BuildToolbar() {
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("toolbar"));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setFixedHeight(kToolbarHeight);
  bar->setContentsMargins(0, 0, 0, 0);
  addToolBar(Qt::TopToolBarArea, bar);

  login_button_ = AddToolButton("loginButton", QStringLiteral(u"登陆"),
                                QStringLiteral(u"登陆公司库设定搜索范围"), Glyph::kLogin);
  search_button_ = AddToolButton("searchButton", QStringLiteral(u"搜索"),
                                 QStringLiteral(u"开始搜索企业名录"), Glyph::kSearch);
  stop_button_ = AddToolButton("stopButton", QStringLiteral(u"终止"),
                               QStringLiteral(u"终止企业名录搜索"), Glyph::kStop);
  QToolButton* save = AddToolButton("exportAllButton", QStringLiteral(u"保存"),
                                    QStringLiteral(u"保存名录搜索结果"), Glyph::kSave);
  QToolButton* mobiles = AddToolButton("exportMobilesButton", QStringLiteral(u"手机"),
                                       QStringLiteral(u"导出手机号码列表"), Glyph::kMobile);
  QToolButton* faxes = AddToolButton("exportFaxesButton", QStringLiteral(u"传真"),
                                     QStringLiteral(u"导出传真号码列表"), Glyph::kFax);
  QToolButton* sites = AddToolButton("exportWebSitesButton", QStringLiteral(u"网站"),
                                     QStringLiteral(u"导出互联网址列表"), Glyph::kWebSite);
  QToolButton* progress = AddToolButton("saveProgressButton", QStringLiteral(u"进程"),
                                        QStringLiteral(u"保存名录搜索进程"), Glyph::kProgress);
  QToolButton* home = AddToolButton("homePageButton", QStringLiteral(u"主页"),
                                    QStringLiteral(u"访问Miravelt软件主页"), Glyph::kHomePage);
  QToolButton* about =
      AddToolButton("aboutButton", QStringLiteral(u"关于"), QString(), Glyph::kAbout);
  exit_button_ = AddToolButton("exitButton", QStringLiteral(u"退出"),
                               QStringLiteral(u"退出名录搜索系统"), Glyph::kExit);

  connect(login_button_, &QToolButton::clicked, this, &MainWindow::Login);
  const std::pair<QToolButton*, Command> routes[] = {
      {save, Command::kExportAll},    {mobiles, Command::kExportMobiles},
      {faxes, Command::kExportFaxes}, {sites, Command::kExportWebSites},
      {home, Command::kHomePage},     {about, Command::kAbout},
  };
  for (const auto& [button, command] : routes) {
    connect(button, &QToolButton::clicked, this, [this, c = command] { RunCommand(c); });
  }
  connect(exit_button_, &QToolButton::clicked, this, &MainWindow::RequestClose);
  connect(search_button_, &QToolButton::clicked, this, [this] { Search(); });
  connect(stop_button_, &QToolButton::clicked, this,
          [this] { RunGuarded([this] { session_->RequestStop(); }); });
  connect(progress, &QToolButton::clicked, this,
          [this] { RunGuarded([this] { session_->SaveProgress(); }); });
}

void MainWindow::BuildSearchBar() {
  auto* panel = new QFrame(centralWidget());
  panel->setObjectName(QStringLiteral("searchBar"));
  panel->setFixedHeight(kSearchBarHeight);
  panel->setFrameShape(QFrame::NoFrame);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(3);

  auto label = [panel, row](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, panel);
    l->setBuddy(buddy);
    row->addWidget(l);
    row->addWidget(buddy);
  };

  pace_spin_ = new LenientSpinBox(panel);
  pace_spin_->setObjectName(QStringLiteral("paceSpin"));
  pace_spin_->setRange(SearchBarView::kMinPace, SearchBarView::kMaxPace);
  pace_spin_->setValue(SearchBarView::kDefaultPace);
  pace_spin_->setFixedWidth(48);
  label(QStringLiteral(u"速度秒]："), pace_spin_);

  autosave_check_ = new QCheckBox(QStringLiteral(u"定时存盘"), panel);
  autosave_check_->setObjectName(QStringLiteral("autosaveCheck"));
  autosave_check_->setLayoutDirection(Qt::RightToLeft);  // caption on the left of the box
  autosave_check_->setChecked(false);
  row->addSpacing(4);
  row->addWidget(autosave_check_);
  row->addSpacing(4);

  start_page_spin_ = new LenientSpinBox(panel);
  start_page_spin_->setObjectName(QStringLiteral("startPageSpin"));
  start_page_spin_->setRange(SearchBarView::kMinStartPage, SearchBarView::kMaxStartPage);
  start_page_spin_->setValue(1);
  start_page_spin_->setFixedWidth(72);
  label(QStringLiteral(u"搜索起始页号："), start_page_spin_);

  portal_combo_ = new QComboBox(panel);
  portal_combo_->setObjectName(QStringLiteral("portalCombo"));
  portal_combo_->setEditable(true);
  portal_combo_->setInsertPolicy(QComboBox::NoInsert);  // typed text is not a new item
  for (const Portal* portal : Portals()) {
    if (portal->Searchable()) portal_combo_->addItem(FromGbk(portal->name));
  }
  portal_combo_->setCurrentIndex(0);
  portal_combo_->setFixedWidth(82);
  label(QStringLiteral(u"搜索引擎："), portal_combo_);

  keyword_edit_ = new QLineEdit(QStringLiteral(u"深圳 机械"), panel);
  keyword_edit_->setObjectName(QStringLiteral("keywordEdit"));
  keyword_edit_->setToolTip(QStringLiteral(u"请将搜索结果中最后一页的网址复制粘贴到此框中！"));
  keyword_edit_->setMinimumWidth(60);
  label(QStringLiteral(u"搜索关键词："), keyword_edit_);
  row->setStretchFactor(keyword_edit_, 1);

  // Typing a keyword follows the search bar's rule for a new keyword.
  connect(keyword_edit_, &QLineEdit::textChanged, this, [this] {
    if (search_bar_) search_bar_->KeywordChanged();
  });

  centralWidget()->layout()->addWidget(panel);
}

void MainWindow::BuildResultsTable() {
  results_view_ = new QTreeView(centralWidget());
  results_view_->setObjectName(QStringLiteral("resultsView"));
  results_view_->setFixedHeight(kTableHeight);
  results_view_->setRootIsDecorated(false);
  results_view_->setItemsExpandable(false);
  // Uniform heights keep layout and scrolling O(1) per row at 100,000 rows.
  results_view_->setUniformRowHeights(true);
  results_view_->setAllColumnsShowFocus(true);
  results_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  results_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  results_view_->setSelectionMode(QAbstractItemView::SingleSelection);
  results_view_->setTextElideMode(Qt::ElideNone);
  results_view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  results_menu_ = new QMenu(this);
  results_menu_->setObjectName(QStringLiteral("resultsMenu"));
  AddMenuEntry("exportAllAction", QStringLiteral(u"导出全部名录数据"), Command::kExportAll);
  AddMenuEntry("exportPhonesAction", QStringLiteral(u"导出电话号码列表"), Command::kExportPhones);
  AddMenuEntry("exportMobilesAction", QStringLiteral(u"导出手机号码列表"), Command::kExportMobiles);
  AddMenuEntry("exportFaxesAction", QStringLiteral(u"导出传真号码列表"), Command::kExportFaxes);
  AddMenuEntry("exportWebSitesAction", QStringLiteral(u"导出互联网站列表"),
               Command::kExportWebSites);
  AddMenuEntry("exportMemberCodesAction", QStringLiteral(u"导出网络代码列表"),
               Command::kExportMemberCodes);
  AddMenuEntry("fieldConverterAction", QStringLiteral(u"定向导出数据项目"),
               Command::kFieldConverter);
  AddMenuEntry("faxTidierAction", QStringLiteral(u"传真号码列表整理"), Command::kFaxTidier);
  results_menu_->addSeparator();
  QAction* options = results_menu_->addAction(QStringLiteral(u"搜索选项"));
  options->setObjectName(QStringLiteral("crawlOptionsAction"));
  connect(options, &QAction::triggered, this, &MainWindow::ShowCrawlOptions);
  QAction* log = results_menu_->addAction(QStringLiteral(u"打开搜索日志"));
  log->setObjectName(QStringLiteral("openCrawlLogAction"));
  connect(log, &QAction::triggered, this, &MainWindow::OpenCrawlLog);
  results_view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(results_view_, &QTreeView::customContextMenuRequested, this, [this](const QPoint& pos) {
    results_menu_->popup(results_view_->viewport()->mapToGlobal(pos));
  });

  centralWidget()->layout()->addWidget(results_view_);
}

void MainWindow::ShowResults() {
  results_model_ = new ResultsModel(session_->results(), this);
  results_view_->setModel(results_model_);
  QHeaderView* header = results_view_->header();
  header->setStretchLastSection(false);
  header->setSectionsMovable(false);
  for (int c = 0; c < results_model_->columnCount(); ++c) {
    header->resizeSection(c, ResultsModel::ColumnWidth(c));
  }

  connect(results_model_, &ResultsModel::rowAppended, this, [this](int, int record_count) {
    status_panels_[5]->setText(QString::number(record_count));
    // One scroll per burst of appends: the newest row is in view once the
    // event loop runs, without relaying out the view after every row.
    if (!scroll_pending_) {
      scroll_pending_ = true;
      QTimer::singleShot(0, this, &MainWindow::ShowNewestRow);
    }
  });
  connect(results_model_, &ResultsModel::recordCountChanged, this,
          [this](int record_count) { status_panels_[5]->setText(QString::number(record_count)); });
}

QAction* MainWindow::AddMenuEntry(const char* name, const QString& caption, Command command) {
  auto* action = results_menu_->addAction(caption);
  action->setObjectName(QLatin1String(name));
  connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
  return action;
}

void MainWindow::ShowNewestRow() {
  scroll_pending_ = false;
  const int rows = results_model_->rowCount();
  if (rows > 0) results_view_->scrollTo(results_model_->index(rows - 1, 0));
}

void MainWindow::BuildBrowserArea(QWidget* browser) {
  auto* panel = new QFrame(centralWidget());
  panel->setObjectName(QStringLiteral("browserArea"));
  panel->setFrameShape(QFrame::NoFrame);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  if (browser) {
    browser->setObjectName(QStringLiteral("browser"));
    browser->setParent(panel);
    layout->addWidget(browser);
  }
  qobject_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(panel, 1);
}

void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("statusBar"));
  const QString texts[7] = {
      QStringLiteral(u"总页数："), QString(), QStringLiteral(u"当前页："), QString(),
      QStringLiteral(u"名录数："), QString(), MakerContactLine()};
  static const char* const kPanelNames[7] = {
      "pageCountCaption",   "pageCountLabel",   "currentPageCaption", "currentPageLabel",
      "recordCountCaption", "recordCountLabel", "statusMessageLabel"};
  const int widths[6] = {52, 50, 52, 50, 52, 50};
  for (int i = 0; i < 7; ++i) {
    auto* panel = new QLabel(texts[i], bar);
    panel->setObjectName(QLatin1String(kPanelNames[i]));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (i < 6) {
      panel->setFixedWidth(widths[i]);
      bar->addWidget(panel);
    } else {
      panel->setMinimumWidth(50);  // the last panel takes the rest of the bar
      bar->addWidget(panel, 1);
    }
    status_panels_[static_cast<std::size_t>(i)] = panel;
  }
  // The search bar has no room left at the window's width, so this box sits
  // with its count at the right of the status bar. Off by default: a plain
  // search reads every company listed.
  new_only_check_ = new QCheckBox(QStringLiteral(u"只要新公司"), bar);
  new_only_check_->setObjectName(QStringLiteral("newOnlyCheck"));
  new_only_check_->setLayoutDirection(Qt::RightToLeft);
  new_only_check_->setChecked(false);
  new_only_check_->setToolTip(QStringLiteral(u"跳过以前搜索过的公司"));
  connect(new_only_check_, &QCheckBox::toggled, this, [this](bool checked) {
    if (session_) session_->SetNewOnly(checked);
    known_skipped_label_->setVisible(checked);
  });
  bar->addPermanentWidget(new_only_check_);

  known_skipped_label_ = new QLabel(bar);
  known_skipped_label_->setObjectName(QStringLiteral("knownSkippedLabel"));
  known_skipped_label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bar->addPermanentWidget(known_skipped_label_);
  known_skipped_label_->setVisible(false);
  continue_button_ = new QToolButton(bar);
  continue_button_->setObjectName(QStringLiteral("continueButton"));
  continue_button_->setText(QStringLiteral(u"继续"));
  continue_button_->setToolTip(QStringLiteral(u"验证完成后，重新打开该页并继续搜索"));
  bar->addPermanentWidget(continue_button_);
  continue_button_->setVisible(false);
  connect(continue_button_, &QToolButton::clicked, this, [this] { ContinueCrawl(); });
  finish_note_label_ = new QLabel(bar);
  finish_note_label_->setObjectName(QStringLiteral("finishNoteLabel"));
  finish_note_label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bar->addPermanentWidget(finish_note_label_);
  finish_note_label_->setVisible(false);
  proxy_label_ = new QLabel(bar);
  proxy_label_->setObjectName(QStringLiteral("proxyLabel"));
  proxy_label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bar->addPermanentWidget(proxy_label_);
  proxy_label_->setVisible(false);
}

void MainWindow::ShowProxy() {
  QString text;
  if (!crawl_options_.proxy.empty()) {
    try {
      text = QStringLiteral(u"代理：") +
             QString::fromStdString(ParseProxyAddress(crawl_options_.proxy).DisplayText());
    } catch (const Error&) {
      // The options file refuses a bad proxy when it is read; none is in use.
    }
  }
  proxy_label_->setText(text);
  proxy_label_->setVisible(!text.isEmpty());
}

void MainWindow::ShowCrawlOptions() {
  auto* dialog = new CrawlOptionsDialog(crawl_options_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    RunGuarded([this, dialog] {
      SaveCrawlOptions(CrawlOptionsPath(setup_.data_folder), dialog->options());
      crawl_options_ = dialog->options();
      session_->SetPaceJitter(crawl_options_.pace_jitter);
      session_->SetEndAfterEmptyPages(crawl_options_.end_after_empty_pages);
      ShowProxy();
      if (crawl_options_handler_) crawl_options_handler_(crawl_options_);
    });
  });
  // Window-modal without a nested loop: the crawl's ticks go on meanwhile.
  dialog->open();
}

void MainWindow::OpenCrawlLog() {
  RunGuarded([this] {
    const QString path = QString::fromStdString(setup_.data_folder + CrawlLogSetup::kFileName);
    QFile file(path);
    // Created empty so the viewer has something to show before any search.
    if (!file.exists() && !file.open(QIODevice::Append)) {
      throw Error(ToGbk(path) + ": " + ToGbk(file.errorString()));
    }
    file.close();
    if (file_opener_) {
      file_opener_(path);
    } else {
      QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
  });
}

void MainWindow::CreateSession() {
  busy_cursor_ = std::make_unique<QtBusyCursor>();
  GuardedTimers timers(*this, setup_.timers);
  // A bad options file is told; the crawl runs with the defaults.
  RunGuarded([this] { crawl_options_ = LoadCrawlOptions(CrawlOptionsPath(setup_.data_folder)); });
  CrawlSessionSetup session_setup{setup_.hosts, setup_.data_folder};
  session_setup.pace_jitter = crawl_options_.pace_jitter;
  session_setup.log.path = setup_.data_folder + CrawlLogSetup::kFileName;
  session_setup.log.on_error = [this](const std::string& message) {
    // Told once; the crawl goes on without its log.
    QTimer::singleShot(
        0, this, [this, message] { dialogs_.Error(this, FromGbk(ErrorDialogText(message))); });
  };
  session_setup.journal = true;
  session_setup.origin = "window";
  session_setup.on_journal_error = [this](const std::string& message) {
    // Told once; the crawl goes on without the journal.
    QTimer::singleShot(
        0, this, [this, message] { dialogs_.Error(this, FromGbk(ErrorDialogText(message))); });
  };
  session_ = std::make_unique<CrawlSession>(page_host_, timers, *search_bar_, *busy_cursor_,
                                            std::move(session_setup));
  session_->SetEndAfterEmptyPages(crawl_options_.end_after_empty_pages);
  session_->SetKnownSkippedHandler([this](int skipped) {
    known_skipped_label_->setText(QStringLiteral(u"已跳过已知公司：%1").arg(skipped));
  });
  known_skipped_label_->setText(QStringLiteral(u"已跳过已知公司：0"));
  finish_notice_ = std::make_unique<FinishNotice>([this] {
    const CrawlLog* log = session_->crawl_log();
    const int skipped = log ? log->skipped() : 0;
    const int blocked = log ? log->blocked() : 0;
    QString note = QStringLiteral(u"本次跳过%1页").arg(skipped);
    if (blocked > 0) note += QStringLiteral(u"，被拦截%1页").arg(blocked);
    finish_note_label_->setText(note);
    finish_note_label_->setVisible(true);
  });
  session_->controller().AddObserver(finish_notice_.get());
  ShowProxy();
}

void MainWindow::ContinueCrawl() {
  RunGuarded([this] { session_->ContinueAfterBlock(); });
}

void MainWindow::Search() {
  if (session_->IsPaused()) {
    ContinueCrawl();
    return;
  }
  const int unsaved = session_->UnsavedRows();
  if (unsaved > 0 &&
      !dialogs_.Confirm(this, QStringLiteral(u"表中有%1条名录尚未导出或保存，新的搜索将清除它们。"
                                             u"确认开始新的搜索吗？")
                                  .arg(unsaved))) {
    return;
  }
  RunGuarded([this] { session_->StartSearch(); });
}

void MainWindow::BringToFront() {
  showNormal();
  raise();
  activateWindow();
}

void MainWindow::OfferRestore() {
  JournalContents journal;
  if (!RunGuarded([&] { journal = session_->ReadJournal(); }) || !journal.Restorable()) return;
  const QString question =
      QStringLiteral(u"上次搜索没有正常结束。恢复它的%1条名录，并从第%2页第%3个链接继续搜索吗？")
          .arg(journal.rows.size())
          .arg(journal.page)
          .arg(journal.cursor + 1);
  if (dialogs_.Confirm(this, question)) {
    RunGuarded([&] { session_->ResumeSearch(journal); });
    return;
  }
  std::string list;
  if (RunGuarded([&] { list = session_->SetJournalAside(journal); }) && !list.empty()) {
    dialogs_.Message(
        this,
        QStringLiteral(u"未恢复的名录已保存为：%1").arg(QDir::toNativeSeparators(FromGbk(list))));
  }
}

void MainWindow::RestoreSettings() {
  QPalette hints = QToolTip::palette();
  hints.setColor(QPalette::ToolTipBase, kHintColour);
  hints.setColor(QPalette::ToolTipText, Qt::black);
  QToolTip::setPalette(hints);
  // Minimising goes to minimize_handler_ (changeEvent), set by the tray.
  RunGuarded([this] { LoadSettings(SettingsPath(setup_.data_folder), *search_bar_); });
}

void MainWindow::Login() {
  RunGuarded([this] {
    const Portal* portal = FindPortal(ToGbk(portal_combo_->currentText()));
    if (!portal) return;
    page_host_.Navigate(LoginAddress(*portal, setup_.hosts));
  });
}

void MainWindow::RequestClose() { close(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  // Only an explicit No keeps the program (and a running crawl) going.
  const int unsaved = session_->UnsavedRows();
  const QString question =
      unsaved > 0 ? QStringLiteral(u"还有%1条名录尚未导出。确认退出Quorvana吗？").arg(unsaved)
                  : QStringLiteral(u"确认退出Quorvana吗？");
  if (dialogs_.Confirm(this, question)) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMinimized() && minimize_handler_) {
    // Hiding from inside the state change confuses some window managers.
    QTimer::singleShot(0, this, [this] {
      if (minimize_handler_) RunGuarded(minimize_handler_);
    });
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!shown_once_) {
    shown_once_ = true;
    results_view_->setFocus();  // the active control at start
  }
}

}  // namespace quorvana::gui
