// The window's search job: a SearchJob over the window's crawl session, with
// where it stands on the status bar ("关键词 i/n · PORTAL · 第P页"), the
// search bar's "终止" kept enabled through the pace wait between two
// searches, and the summary of a job of several searches once it ends.
//
// A single search of the search bar runs as a job of one search, so a later
// job's page limit never reaches it; it shows no job progress and no
// summary. New companies per search are the company directory's growth
// while the search ran, when there is a directory to ask.
//
// Made by WindowSession for each Search, job or restore; the session, the
// search bar, the status bar and the timer factory must outlive it. UI
// thread only.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "crawl/crawl_controller.h"
#include "session/search_job.h"

namespace quorvana {
class CrawlSession;
class CrawlTimerFactory;
class SearchBarView;
}  // namespace quorvana

namespace quorvana::gui {

class StatusBar;

class WindowJob final : public QObject, private SearchJobObserver, private CrawlObserver {
  Q_OBJECT

 public:
  WindowJob(CrawlSession& session, SearchBarView& view, StatusBar& status,
            CrawlTimerFactory& timers, SearchJobSetup setup);
  ~WindowJob() override;

  bool Start() { return job_->Start(); }
  bool Resume(const JournalContents& contents) { return job_->Resume(contents); }
  void RequestStop() { job_->RequestStop(); }
  bool IsRunning() const { return job_->IsRunning(); }
  int count() const { return job_->count(); }

  // The ended job in a line: searches run, rows, new companies, blocks and
  // skipped pages.
  QString Headline() const;
  // The headline, then a line per search (the first kMaxSummaryLines).
  QString Summary() const;
  static constexpr int kMaxSummaryLines = 30;

 signals:
  // A job of several searches ended; emitted after the step that ended it.
  void ended();

 private:
  // SearchJobObserver.
  void JobSearchBegun(int index, int count) override;
  void JobEnded() override;
  // CrawlObserver.
  void SearchStarted() override { ShowProgress(0); }
  void SearchResumed() override { ShowProgress(0); }
  void ResultPageLoading(int page) override { ShowProgress(page); }
  void SearchFinished() override;

  // `page` 0: where the controller stands.
  void ShowProgress(int page);
  // Companies in the directory now; -1 when it cannot tell.
  std::int64_t DirectoryCompanies() const;
  // Closes the count of new companies of the search running.
  void CountNewCompanies();

  CrawlSession& session_;
  SearchBarView& view_;
  StatusBar& status_;
  std::unique_ptr<SearchJob> job_;
  // Per search begun: new companies, -1 unknown (before a resume, or
  // without a directory).
  std::vector<std::int64_t> new_companies_;
  std::int64_t companies_at_begin_ = -1;
  int keywords_ = 0;  // distinct keywords in the job's order
};

}  // namespace quorvana::gui
