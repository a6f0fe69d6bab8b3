// The main window: toolbar, search bar, results table, browser area, status
// bar, and the routing of every command through the error guard.
//
// MainWindow composes widgets and wires them to the core; it holds no crawl
// logic. It owns the search bar's adapter (whose result address is a plain
// member) and the crawl session (results table, crawl controller, autosaver
// and their timers), whose every tick it runs through its error guard.
// Search, Stop and "进程" go to the session; commands told elsewhere (exports, list tools, about
// box, home page) are hooks set by SetCommand; a command without a hook does nothing. The browser
// widget and the page host come from outside, so tests run the window without WebEngine.
//
// When the portal refuses a page (a verification page, HTTP 429 ...) the crawl pauses: the window
// says what to do, offers "继续" (continueButton, in the status bar, shown only while paused) and
// enables "搜索", both of which load that page again and go on; "终止" ends the crawl. It emits
// crawlPaused so that its owner shows the page with everything loaded and brings the window back
// from the tray, and crawlGoingOn when the crawl goes on or ends.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "crawl/portal_hosts.h"
#include "gui/toolbar_glyphs.h"
#include "results/results_table.h"
#include "settings/crawl_options.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeView;

namespace quorvana {
class CrawlController;
class CrawlObserver;
class CrawlSession;
class CrawlTimer;
class CrawlTimerFactory;
class PageHost;
class SearchBarView;
}  // namespace quorvana

namespace quorvana::gui {

class Dialogs;
class LenientSpinBox;
class QtBusyCursor;
class ResultsModel;
class SearchBarAdapter;

struct MainWindowSetup {
  std::string data_folder;  // ends in "/"
  PortalHosts hosts;
  // Makes the crawl's timers; null: Qt timers. Tests pass a fake clock's.
  // Must outlive the window.
  CrawlTimerFactory* timers = nullptr;
};

class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // The commands whose action lives outside the window.
  enum class Command {
    kExportAll,
    kExportPhones,
    kExportMobiles,
    kExportFaxes,
    kExportWebSites,
    kExportMemberCodes,
    kFieldConverter,
    kFaxTidier,
    kHomePage,
    kAbout,
  };

  // `browser` becomes the browser inside the browser area; `page_host` drives
  // it. Both must outlive the window's use of them. Runs the window's creation
  // steps (hint colour, minimise hook, settings) before returning; errors of
  // those steps go to the default error dialog and creation goes on.
  MainWindow(Dialogs& dialogs, PageHost& page_host, QWidget* browser, MainWindowSetup setup,
             QWidget* parent = nullptr);
  ~MainWindow() override;

  // The font of every control: 宋体 12 px, falling back to an installed CJK
  // font so Chinese never shows as boxes.
  static QFont UiFont();

  void SetCommand(Command command, std::function<void()> handler);
  // Runs when the user minimises the window (the tray hides it there).
  void SetMinimizeHandler(std::function<void()> handler);
  // Runs `handler` through the error guard of this window.
  bool RunGuarded(const std::function<void()>& handler);

  SearchBarView& search_bar();
  ResultsTable& results();
  PageHost& page_host() { return page_host_; }
  Dialogs& dialogs() { return dialogs_; }
  const std::string& data_folder() const { return setup_.data_folder; }
  const PortalHosts& hosts() const { return setup_.hosts; }
  CrawlSession& session() { return *session_; }
  CrawlController& crawl();
  CrawlTimer& result_poll();
  CrawlTimer& contact_poll();
  CrawlTimer& autosave_timer();
  QTreeView* results_view() const { return results_view_; }
  QMenu* results_menu() const { return results_menu_; }
  QString StatusText(int panel) const;

  // "登陆": opens the login page of the portal named by the portal box.
  void Login();
  // "退出" and the tray's exit: asks, then closes.
  void RequestClose();
  // "搜索选项": the crawl options dialog; its OK writes crawl-options.conf
  // and applies the options (the pace jitter here, the rest through the
  // handler set by SetCrawlOptionsHandler).
  void ShowCrawlOptions();
  // "打开搜索日志": opens the crawl log, created empty when missing.
  void OpenCrawlLog();
  const CrawlOptions& crawl_options() const { return crawl_options_; }
  // Runs with the options after OK has written them: what the browser side
  // applies (images, proxy).
  void SetCrawlOptionsHandler(std::function<void(const CrawlOptions&)> handler) {
    crawl_options_handler_ = std::move(handler);
  }
  // Opens a local file with the desktop's program; tests record instead.
  void SetFileOpener(std::function<void(const QString& path)> opener) {
    file_opener_ = std::move(opener);
  }

  // When the crawl journal holds an interrupted crawl: asks whether to
  // restore its rows and go on where it stood. Yes restores and continues at
  // once; No keeps its rows as a "|" list in the data folder and says where.
  void OfferRestore();

  // Shows the window, not minimised, in front of the others: a later start
  // of the program on the same data folder asks for this.
  void BringToFront();

 signals:
  // The crawl paused on the page at `url` (shown as is); the user must act in the browser area.
  void crawlPaused(const QString& url);
  // The paused crawl went on, or ended.
  void crawlGoingOn();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildToolbar();
  void BuildSearchBar();
  void BuildResultsTable();
  // The results model over the session's table, once the session exists.
  void ShowResults();
  void BuildBrowserArea(QWidget* browser);
  void BuildStatusBar();
  // Tooltip colour and the settings file, once the widgets exist.
  void RestoreSettings();
  void CreateSession();
  void RunCommand(Command command);
  QToolButton* AddToolButton(const char* name, const QString& caption, const QString& hint,
                             Glyph glyph);
  QAction* AddMenuEntry(const char* name, const QString& caption, Command command);
  void ShowNewestRow();
  // The proxy's panel: "代理：host:port" while the options name a proxy.
  void ShowProxy();
  // "搜索": asks first when the table holds rows never exported or saved.
  void Search();
  // "继续" and "搜索" while the crawl is paused.
  void ContinueCrawl();
  // Follows the controller for the pause and its end.
  class PauseFollower;

  Dialogs& dialogs_;
  PageHost& page_host_;
  MainWindowSetup setup_;
  std::map<Command, std::function<void()>> commands_;
  std::function<void()> minimize_handler_;
  bool shown_once_ = false;
  bool scroll_pending_ = false;

  // Toolbar.
  QToolButton* login_button_ = nullptr;
  QToolButton* search_button_ = nullptr;
  QToolButton* stop_button_ = nullptr;
  QToolButton* exit_button_ = nullptr;
  // Search bar.
  LenientSpinBox* pace_spin_ = nullptr;
  QCheckBox* autosave_check_ = nullptr;
  QCheckBox* new_only_check_ = nullptr;
  LenientSpinBox* start_page_spin_ = nullptr;
  QComboBox* portal_combo_ = nullptr;
  QLineEdit* keyword_edit_ = nullptr;
  // Results.
  ResultsModel* results_model_ = nullptr;
  QTreeView* results_view_ = nullptr;
  QMenu* results_menu_ = nullptr;
  std::array<QLabel*, 7> status_panels_{};
  QLabel* known_skipped_label_ = nullptr;   // shown while "只要新公司" is ticked
  QToolButton* continue_button_ = nullptr;  // shown while the crawl is paused
  QLabel* proxy_label_ = nullptr;           // shown while a proxy is set
  QLabel* finish_note_label_ = nullptr;     // what the last search passed over

  CrawlOptions crawl_options_;
  std::function<void(const CrawlOptions&)> crawl_options_handler_;
  std::function<void(const QString&)> file_opener_;

  std::unique_ptr<SearchBarAdapter> search_bar_;
  // Declared before the session, which uses it.
  std::unique_ptr<QtBusyCursor> busy_cursor_;
  std::unique_ptr<CrawlSession> session_;
  std::unique_ptr<PauseFollower> pause_follower_;
  // Tells the end of a search to the status bar; observes the session's
  // controller, so it goes before the session.
  std::unique_ptr<CrawlObserver> finish_notice_;
};

}  // namespace quorvana::gui
