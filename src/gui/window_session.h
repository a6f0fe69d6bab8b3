// The window's crawl, without widgets of its own: the crawl session with its
// timers run through the window's error guard; the follower that puts the
// crawl's pause, the end of its results and what it passed over on the
// status bar and the info bar; the crawl's options and log; search jobs
// ("关键词列表…", remembered in the data folder) and their summary; the
// restore offer, which goes on with an interrupted job; and the questions
// asked before rows are lost ("搜索" over unsaved rows, closing the window).
//
// The window, its dialogs, the page host, the search bar and both bars come
// from the window and must outlive this object. UI thread only.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "portals/portal_hosts.h"
#include "settings/crawl_options.h"
#include "settings/last_job.h"

class QWidget;

namespace quorvana {
struct JournalContents;
struct SearchJobSetup;
class CrawlSession;
class CrawlTimerFactory;
class PageHost;
class SearchBarView;
}  // namespace quorvana

namespace quorvana::gui {

class Dialogs;
class InfoBar;
class QtBusyCursor;
class StatusBar;
class WindowJob;

struct WindowSessionSetup {
  std::string data_folder;  // ends in "/"
  PortalHosts hosts;
  // Makes the crawl's timers; null: Qt timers. Tests pass a fake clock's.
  // Must outlive the window.
  CrawlTimerFactory* timers = nullptr;
};

// What the window shows the crawl on.
struct WindowParts {
  QWidget* window = nullptr;
  Dialogs* dialogs = nullptr;
  PageHost* page_host = nullptr;
  SearchBarView* view = nullptr;
  StatusBar* status = nullptr;
  InfoBar* info = nullptr;
};

class WindowSession final : public QObject {
  Q_OBJECT

 public:
  WindowSession(const WindowParts& parts, const WindowSessionSetup& setup);
  ~WindowSession() override;

  // Runs `handler` through the window's error guard; false when it threw.
  bool RunGuarded(const std::function<void()>& handler);
  CrawlSession& session() { return *session_; }

  // "搜索": asks first when the table holds rows never exported or saved;
  // while the crawl is paused, goes on with it instead.
  void Search();
  // "关键词列表…": the job dialog, opened with the last job (or the search
  // bar's keyword and portal); its "搜索" remembers the job and runs it.
  void ShowJobDialog();
  // Runs `job`: each keyword over the portals, as "搜索" runs one search
  // (asking first over unsaved rows). Refused while a crawl runs.
  void RunJob(const LastJob& job);
  // "终止": ends the search running, or the job in its wait between two.
  void Stop();
  // "进程".
  void SaveProgress();
  // "继续", and "搜索" while paused.
  void ContinueCrawl();
  // "只要新公司".
  void SetNewOnly(bool new_only);
  // "登陆": the login page of the portal the search bar names.
  void Login();

  // When the journal holds an interrupted crawl: asks whether to restore its
  // rows and go on where it stood; when its rows were all saved, says so and
  // offers to go on. Yes restores and continues at once; No keeps unsaved
  // rows as a "|" list in the data folder and says where. Emits
  // restoreChecked once the journal was read.
  void OfferRestore();
  // The question before the window closes; only an explicit No keeps it.
  bool ConfirmClose();

  // "搜索选项": the options dialog; its OK writes crawl-options.conf and
  // applies the options (the pace jitter, the empty pages and the proxy's
  // panel here, the rest through the handler).
  void ShowCrawlOptions();
  const CrawlOptions& crawl_options() const { return crawl_options_; }
  void SetCrawlOptionsHandler(std::function<void(const CrawlOptions&)> handler) {
    crawl_options_handler_ = std::move(handler);
  }
  // "打开搜索日志": opens the crawl log, created empty when missing.
  void OpenCrawlLog();
  void SetFileOpener(std::function<void(const QString& path)> opener) {
    file_opener_ = std::move(opener);
  }

 signals:
  // The crawl paused on the page at `url` (shown as is); the user must act in the browser area.
  void crawlPaused(const QString& url);
  // The paused crawl went on, or ended.
  void crawlGoingOn();
  // A job of several searches ended; `headline` says what it gave. Its
  // summary is shown after this.
  void jobEnded(const QString& headline);
  // OfferRestore read the journal: `asked` when it held an interrupted crawl
  // and the question was answered, false when there was nothing to restore.
  void restoreChecked(bool asked);

 private:
  class Follower;

  // An error of the log or the journal, told once after the current step;
  // the crawl goes on without them.
  void TellLater(const std::string& gbk_message);
  void ShowSetAside(const std::string& list);
  void ShowProxy();
  // "表中有N条名录…": true when the table holds no unsaved rows or the user
  // agrees to clear them.
  bool ConfirmClearingRows();
  // A new job in place of the last one, which has ended.
  WindowJob& MakeJob(SearchJobSetup setup);
  bool Resume(const JournalContents& journal);
  void TellJobEnded();

  WindowParts parts_;
  WindowSessionSetup setup_;
  CrawlOptions crawl_options_;
  std::function<void(const CrawlOptions&)> crawl_options_handler_;
  std::function<void(const QString&)> file_opener_;
  // Declared before the session, which uses it.
  std::unique_ptr<QtBusyCursor> busy_cursor_;
  // The crawl's timers through the error guard; the jobs make theirs later.
  std::unique_ptr<CrawlTimerFactory> timers_;
  std::unique_ptr<CrawlSession> session_;
  // Observes the session's controller, so it goes before the session.
  std::unique_ptr<Follower> follower_;
  // The last Search, job or restore; observes the controller.
  std::unique_ptr<WindowJob> job_;
};

}  // namespace quorvana::gui
