#include "gui/window_session.h"

#include <QDesktopServices>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "browser/browser_proxy.h"
#include "browser/gbk_qt.h"
#include "browser/path_text.h"
#include "browser/qt_crawl_timer.h"
#include "crawl/crawl_controller.h"
#include "crawl/page_host.h"
#include "gui/command_guard.h"
#include "gui/crawl_options_dialog.h"
#include "gui/dialogs.h"
#include "gui/info_bar.h"
#include "gui/qt_busy_cursor.h"
#include "gui/search_job_dialog.h"
#include "gui/status_bar.h"
#include "gui/window_job.h"
#include "io/error.h"
#include "journal/crawl_journal.h"
#include "portals/portal_profile.h"
#include "session/crawl_log.h"
#include "session/crawl_session.h"
#include "session/search_job.h"
#include "settings/proxy_address.h"

namespace quorvana::gui {

using browser::FromGbk;
using browser::PathToQString;
using browser::ToGbk;

namespace {

// The crawl's timers with every tick run through the window's error guard: an
// error that escapes a tick is shown and the other timers keep running.
class GuardedTimers final : public CrawlTimerFactory {
 public:
  GuardedTimers(WindowSession& owner, CrawlTimerFactory* inner) : owner_(owner), inner_(inner) {}

  std::unique_ptr<CrawlTimer> MakeTimer(const std::string& name, int interval_ms,
                                        std::function<void()> on_tick) override {
    auto guarded = [owner = &owner_, on_tick = std::move(on_tick)] { owner->RunGuarded(on_tick); };
    if (inner_) return inner_->MakeTimer(name, interval_ms, std::move(guarded));
    auto timer = std::make_unique<browser::QtCrawlTimer>(QString::fromStdString(name), interval_ms);
    timer->OnTick(std::move(guarded));
    return timer;
  }

 private:
  WindowSession& owner_;
  CrawlTimerFactory* inner_;
};

}  // namespace

// Follows the controller: the pause on a refused page and its end, the end of
// the results, and what a finished search passed over.
class WindowSession::Follower final : public CrawlObserver {
 public:
  explicit Follower(WindowSession& owner) : owner_(owner) {}

 private:
  void SearchStarted() override { owner_.parts_.info->Dismiss(); }
  void SearchResumed() override { owner_.parts_.info->Dismiss(); }
  void PageBlocked(const std::string& url, int, const std::string&) override {
    paused_ = true;
    // The controller has just put what to do in the status message.
    owner_.parts_.info->ShowMessage(owner_.parts_.status->Message(), true);
    emit owner_.crawlPaused(FromGbk(url));
  }
  void ResultPageLoading(int) override { GoingOn(); }
  void ContactPageLoading(const std::string&, int, int) override { GoingOn(); }
  void ResultsEnded(int) override { results_ended_ = true; }
  void SearchFinished() override {
    GoingOn();
    const CrawlLog* log = owner_.session_->crawl_log();
    owner_.parts_.status->SetFinishNote(log ? log->skipped() : 0, log ? log->blocked() : 0);
    if (results_ended_) {
      // The status message now says where the results end.
      results_ended_ = false;
      owner_.parts_.info->ShowMessage(owner_.parts_.status->Message());
    }
  }

  void GoingOn() {
    if (!paused_) return;
    paused_ = false;
    owner_.parts_.info->Dismiss();
    emit owner_.crawlGoingOn();
  }

  WindowSession& owner_;
  bool paused_ = false;
  bool results_ended_ = false;
};

WindowSession::WindowSession(const WindowParts& parts, const WindowSessionSetup& setup)
    : parts_(parts), setup_(setup), busy_cursor_(std::make_unique<QtBusyCursor>()) {
  // A bad options file is told; the crawl runs with the defaults.
  RunGuarded([this] { crawl_options_ = LoadCrawlOptions(CrawlOptionsPath(setup_.data_folder)); });
  CrawlSessionSetup session_setup{setup_.hosts, setup_.data_folder};
  session_setup.pace_jitter = crawl_options_.pace_jitter;
  session_setup.log.path = setup_.data_folder + CrawlLogSetup::kFileName;
  session_setup.log.on_error = [this](const std::string& message) { TellLater(message); };
  session_setup.journal = true;
  session_setup.origin = "window";
  session_setup.on_journal_error = [this](const std::string& message) { TellLater(message); };
  session_setup.on_journal_set_aside = [this](const std::string& list) {
    // Told once the search that set it aside has begun, which clears the bar.
    QTimer::singleShot(0, this, [this, list] { ShowSetAside(list); });
  };
  timers_ = std::make_unique<GuardedTimers>(*this, setup_.timers);
  session_ = std::make_unique<CrawlSession>(*parts_.page_host, *timers_, *parts_.view,
                                            *busy_cursor_, std::move(session_setup));
  session_->SetEndAfterEmptyPages(crawl_options_.end_after_empty_pages);
  session_->SetKnownSkippedHandler(
      [status = parts_.status](int skipped) { status->SetKnownSkipped(skipped); });
  follower_ = std::make_unique<Follower>(*this);
  session_->controller().AddObserver(follower_.get());
  ShowProxy();
}

WindowSession::~WindowSession() {
  job_.reset();
  session_->controller().RemoveObserver(follower_.get());
}

bool WindowSession::RunGuarded(const std::function<void()>& handler) {
  return Guard(*parts_.dialogs, parts_.window, handler);
}

void WindowSession::TellLater(const std::string& gbk_message) {
  QTimer::singleShot(0, this, [this, gbk_message] {
    parts_.dialogs->Error(parts_.window, FromGbk(ErrorDialogText(gbk_message)));
  });
}

void WindowSession::ShowSetAside(const std::string& list) {
  parts_.info->ShowMessage(QStringLiteral(u"未恢复的名录已保存为：%1").arg(PathToQString(list)));
}

bool WindowSession::ConfirmClearingRows() {
  const int unsaved = session_->UnsavedRows();
  return unsaved == 0 ||
         parts_.dialogs->Confirm(
             parts_.window, QStringLiteral(u"表中有%1条名录尚未导出或保存，新的搜索将清除它们。"
                                           u"确认开始新的搜索吗？")
                                .arg(unsaved));
}

WindowJob& WindowSession::MakeJob(SearchJobSetup setup) {
  job_.reset();
  job_ = std::make_unique<WindowJob>(*session_, *parts_.view, *parts_.status, *timers_,
                                     std::move(setup));
  connect(job_.get(), &WindowJob::ended, this, &WindowSession::TellJobEnded);
  return *job_;
}

void WindowSession::Search() {
  if (session_->IsPaused()) {
    ContinueCrawl();
    return;
  }
  if (!ConfirmClearingRows()) return;
  RunGuarded([this] {
    // One search: the search bar's, from its start page, to the end of the results.
    MakeJob({{{parts_.view->PortalText(), parts_.view->Keyword()}}, parts_.view->StartPage(), 0})
        .Start();
  });
}

void WindowSession::ShowJobDialog() {
  LastJob last;
  RunGuarded([&] { last = LoadLastJob(LastJobPath(setup_.data_folder)); });
  if (last.keywords.empty()) last.keywords.push_back(parts_.view->Keyword());
  if (last.portals.empty()) last.portals.push_back(parts_.view->PortalText());
  auto* dialog = new SearchJobDialog(last, *parts_.dialogs, parts_.window);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    const LastJob job = dialog->job();
    // Remembered even when it cannot run now: the dialog opens with it next time.
    RunGuarded([&] { SaveLastJob(LastJobPath(setup_.data_folder), job); });
    RunJob(job);
  });
  // Window-modal without a nested loop: the crawl's ticks go on meanwhile.
  dialog->open();
}

void WindowSession::RunJob(const LastJob& job) {
  if (session_->IsRunning() || (job_ && job_->IsRunning())) {
    parts_.dialogs->Message(parts_.window, QStringLiteral(u"正在搜索，请先终止当前的搜索。"));
    return;
  }
  SearchJobSetup setup;
  for (const std::string& keyword : job.keywords) {
    for (const std::string& portal : job.portals) setup.searches.push_back({portal, keyword});
  }
  if (setup.searches.empty() || setup.searches.size() > SearchJobSetup::kMaxSearches) return;
  setup.page_limit = job.page_limit;
  if (!ConfirmClearingRows()) return;
  RunGuarded([&] { MakeJob(std::move(setup)).Start(); });
}

void WindowSession::Stop() {
  RunGuarded([this] {
    if (job_ && job_->IsRunning()) {
      job_->RequestStop();
    } else {
      session_->RequestStop();
    }
  });
}

bool WindowSession::Resume(const JournalContents& journal) {
  SearchJobSetup setup;
  setup.first_page = journal.search.first_page;
  if (journal.job.empty()) {
    // A single search goes on to the end of its results, as it always did here.
    setup.searches.push_back({journal.search.portal, journal.search.keyword});
  } else {
    setup.searches = journal.job;
    setup.page_limit = journal.search.page_limit;
  }
  return MakeJob(std::move(setup)).Resume(journal);
}

void WindowSession::TellJobEnded() {
  if (!job_) return;
  emit jobEnded(job_->Headline());
  parts_.dialogs->Message(parts_.window, job_->Summary());
}

void WindowSession::SaveProgress() {
  RunGuarded([this] { session_->SaveProgress(); });
}

void WindowSession::ContinueCrawl() {
  RunGuarded([this] { session_->ContinueAfterBlock(); });
}

void WindowSession::SetNewOnly(bool new_only) { session_->SetNewOnly(new_only); }

void WindowSession::Login() {
  RunGuarded([this] {
    const Portal* portal = FindPortal(parts_.view->PortalText());
    if (!portal) return;
    parts_.page_host->Navigate(LoginAddress(*portal, setup_.hosts));
  });
}

void WindowSession::OfferRestore() {
  // A search begun here since the offer was made owns the journal now; the
  // earlier crawl was set aside when it began.
  if (session_->IsRunning() || (job_ && job_->IsRunning())) return;
  JournalContents journal;
  if (!RunGuarded([&] { journal = session_->ReadJournal(); })) return;
  // A crawl whose rows were all saved is still worth going on with.
  if (!journal.Restorable()) {
    emit restoreChecked(false);
    return;
  }
  const QString rows = QString::number(journal.rows.size());
  const QString page = QString::number(journal.page);
  const QString link = QString::number(journal.cursor + 1);
  QString question;
  if (journal.job.empty()) {
    question = journal.rows_saved ? QStringLiteral(
                                        u"上次搜索没有正常结束，它的%1条名录都已保存。"
                                        u"恢复它们，并从第%2页第%3个链接继续搜索吗？")
                                  : QStringLiteral(
                                        u"上次搜索没有正常结束。恢复它的%1条名录，"
                                        u"并从第%2页第%3个链接继续搜索吗？");
    question = question.arg(rows, page, link);
  } else {
    // The job goes on with its other searches after this one. One pass of
    // arg: a keyword may hold "%1".
    question = journal.rows_saved
                   ? QStringLiteral(
                         u"上次的搜索任务没有正常结束，停在第%1/%2个搜索（%3 %4），"
                         u"它的%5条名录都已保存。恢复它们，并从第%6页第%7个链接继续这个任务吗？")
                   : QStringLiteral(
                         u"上次的搜索任务没有正常结束，停在第%1/%2个搜索（%3 %4）。"
                         u"恢复它的%5条名录，并从第%6页第%7个链接继续这个任务吗？");
    question = question.arg(QString::number(journal.job_index + 1),
                            QString::number(journal.job.size()), FromGbk(journal.search.portal),
                            FromGbk(journal.search.keyword), rows, page, link);
  }
  if (parts_.dialogs->Confirm(parts_.window, question)) {
    RunGuarded([&] { Resume(journal); });
    emit restoreChecked(true);
    return;
  }
  // Saved rows need no list of their own; the journal only stops offering them.
  if (journal.rows_saved) journal.rows.clear();
  std::string list;
  if (RunGuarded([&] { list = session_->SetJournalAside(journal); }) && !list.empty()) {
    ShowSetAside(list);
  }
  emit restoreChecked(true);
}

bool WindowSession::ConfirmClose() {
  const int unsaved = session_->UnsavedRows();
  const QString question =
      unsaved > 0 ? QStringLiteral(u"还有%1条名录尚未导出。确认退出Quorvana吗？").arg(unsaved)
                  : QStringLiteral(u"确认退出Quorvana吗？");
  return parts_.dialogs->Confirm(parts_.window, question);
}

void WindowSession::ShowProxy() {
  QString text;
  if (!crawl_options_.proxy.empty()) {
    try {
      text = browser::ProxyStatusText(ParseProxyAddress(crawl_options_.proxy));
    } catch (const Error&) {
      // The options file refuses a bad proxy when it is read; none is in use.
    }
  }
  parts_.status->SetProxy(text);
}

void WindowSession::ShowCrawlOptions() {
  auto* dialog = new CrawlOptionsDialog(crawl_options_, parts_.window);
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

void WindowSession::OpenCrawlLog() {
  RunGuarded([this] {
    const QString path = PathToQString(setup_.data_folder + CrawlLogSetup::kFileName);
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

}  // namespace quorvana::gui
