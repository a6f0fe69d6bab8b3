// The main window: composes its parts and routes their signals.
//
// From top to bottom: the toolbar (WindowToolbar), the search bar (SearchBar,
// the core's SearchBarView), the results table (ResultsPane), the info bar
// and the browser under it, and the status bar (StatusBar). The crawl, its
// options, log, restore offer and questions live in WindowSession; the window
// holds no crawl logic. Commands told elsewhere (exports, list tools, about
// box, home page) are hooks set by SetCommand; a command without a hook does
// nothing. The browser widget and the page host come from outside, so tests
// run the window without WebEngine.
//
// When the portal refuses a page (a verification page, HTTP 429 ...) the
// crawl pauses: the info bar says what to do and offers "继续", and "搜索" is
// enabled; both load that page again and go on; "终止" ends the crawl. The
// window emits crawlPaused so that its owner shows the page with everything
// loaded and brings the window back from the tray, and crawlGoingOn when the
// crawl goes on or ends.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "gui/window_command.h"
#include "gui/window_session.h"
#include "portals/portal_hosts.h"
#include "results/results_table.h"
#include "settings/crawl_options.h"

class QMenu;
class QTreeView;

namespace quorvana {
class CrawlController;
class CrawlSession;
class CrawlTimer;
class PageHost;
class SearchBarView;
}  // namespace quorvana

namespace quorvana::gui {

class Dialogs;
class InfoBar;
class ResultsPane;
class SearchBar;
class StatusBar;
class WindowToolbar;

using MainWindowSetup = WindowSessionSetup;

class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  using Command = WindowCommand;

  // `browser` becomes the browser inside the browser area; `page_host` drives
  // it. Both must outlive the window's use of them. Runs the window's creation
  // steps (hint colour, settings) before returning; errors of those steps go
  // to the default error dialog and creation goes on.
  MainWindow(Dialogs& dialogs, PageHost& page_host, QWidget* browser, MainWindowSetup setup,
             QWidget* parent = nullptr);
  ~MainWindow() override;

  // The font of every control: 宋体 12 px, falling back to an installed CJK
  // font so Chinese never shows as boxes.
  static QFont UiFont();

  void SetCommand(Command command, std::function<void()> handler);
  // Runs when the user minimises the window (the tray hides it there).
  void SetMinimizeHandler(std::function<void()> handler);
  // Runs when the window is brought to the front instead of the window's
  // own showing (the tray brings it back and keeps its menu right).
  void SetFrontHandler(std::function<void()> handler);
  // Runs `handler` through the error guard of this window.
  bool RunGuarded(const std::function<void()>& handler);

  SearchBarView& search_bar();
  ResultsTable& results();
  PageHost& page_host() { return page_host_; }
  Dialogs& dialogs() { return dialogs_; }
  const std::string& data_folder() const { return setup_.data_folder; }
  const PortalHosts& hosts() const { return setup_.hosts; }
  CrawlSession& session();
  CrawlController& crawl();
  CrawlTimer& result_poll();
  CrawlTimer& contact_poll();
  CrawlTimer& autosave_timer();
  QTreeView* results_view() const;
  QMenu* results_menu() const;
  StatusBar& status() const { return *status_; }
  InfoBar& info() const { return *info_; }

  // "登陆": opens the login page of the portal named by the portal box.
  void Login();
  // "退出" and the tray's exit: asks, then closes.
  void RequestClose();
  // "搜索选项" (see WindowSession::ShowCrawlOptions).
  void ShowCrawlOptions();
  // "打开搜索日志": opens the crawl log, created empty when missing.
  void OpenCrawlLog();
  // "关键词列表…" (see WindowSession::ShowJobDialog).
  void ShowJobDialog();
  const CrawlOptions& crawl_options() const;
  // Runs with the options after OK has written them: what the browser side
  // applies (images, proxy).
  void SetCrawlOptionsHandler(std::function<void(const CrawlOptions&)> handler);
  // Opens a local file with the desktop's program; tests record instead.
  void SetFileOpener(std::function<void(const QString& path)> opener);

  // Offers to restore an interrupted crawl of the journal (see
  // WindowSession::OfferRestore) once the window is on screen, so the
  // question has its parent in view: at once when it is, else when it comes.
  void OfferRestore();

 public slots:
  // Another start of the program on this data folder: the window comes back
  // from the tray or the task bar, un-minimised, raised and active.
  void BringToFront();

 signals:
  // The crawl paused on the page at `url` (shown as is); the user must act in the browser area.
  void crawlPaused(const QString& url);
  // The paused crawl went on, or ended.
  void crawlGoingOn();
  // A search job of several searches ended (WindowSession::jobEnded).
  void jobEnded(const QString& headline);
  // The start's restore offer read the journal (WindowSession::restoreChecked).
  void restoreChecked(bool asked);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RunCommand(Command command);
  QWidget* BuildBrowserArea(QWidget* browser);
  bool IsOnScreen() const;

  Dialogs& dialogs_;
  PageHost& page_host_;
  MainWindowSetup setup_;
  std::map<Command, std::function<void()>> commands_;
  std::function<void()> minimize_handler_;
  std::function<void()> front_handler_;
  bool shown_once_ = false;
  bool restore_pending_ = false;

  WindowToolbar* toolbar_ = nullptr;
  StatusBar* status_ = nullptr;
  SearchBar* search_bar_ = nullptr;
  ResultsPane* results_pane_ = nullptr;
  InfoBar* info_ = nullptr;
  std::unique_ptr<WindowSession> crawl_;
};

}  // namespace quorvana::gui
