#include "gui/window_job.h"

#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "browser/gbk_qt.h"
#include "crawl/search_bar_view.h"
#include "directory/company_directory.h"
#include "gui/status_bar.h"
#include "session/crawl_session.h"

namespace quorvana::gui {

using browser::FromGbk;

namespace {

// The searches of a job are each keyword over the portals: a keyword's
// number is one more than the keyword changes before its search.
int KeywordNumber(const SearchJob& job, int index) {
  int number = 1;
  for (int i = 1; i <= index && i < job.count(); ++i) {
    if (job.search(i).keyword != job.search(i - 1).keyword) ++number;
  }
  return number;
}

}  // namespace

WindowJob::WindowJob(CrawlSession& session, SearchBarView& view, StatusBar& status,
                     CrawlTimerFactory& timers, SearchJobSetup setup)
    : session_(session), view_(view), status_(status) {
  // The job first: this follower must not hear of a page its limit refuses.
  job_ = std::make_unique<SearchJob>(session_, view_, timers, std::move(setup));
  job_->SetObserver(this);
  keywords_ = job_->count() > 0 ? KeywordNumber(*job_, job_->count() - 1) : 0;
  session_.controller().AddObserver(this);
}

WindowJob::~WindowJob() {
  session_.controller().RemoveObserver(this);
  job_.reset();
}

std::int64_t WindowJob::DirectoryCompanies() const {
  directory::CompanyDirectory* directory = session_.company_directory();
  if (!directory) return -1;
  try {
    return directory->CountMatching({});
  } catch (const std::exception&) {
    // The directory tells its errors as the rows go in; the summary only
    // leaves the count out.
    return -1;
  }
}

void WindowJob::CountNewCompanies() {
  if (new_companies_.empty() || new_companies_.back() != -1 || companies_at_begin_ < 0) return;
  const std::int64_t now = DirectoryCompanies();
  if (now >= companies_at_begin_) new_companies_.back() = now - companies_at_begin_;
}

void WindowJob::JobSearchBegun(int index, int count) {
  if (count < 2) return;
  CountNewCompanies();
  // A resumed job's earlier searches ran in another run.
  new_companies_.resize(static_cast<std::size_t>(index), -1);
  new_companies_.push_back(-1);
  companies_at_begin_ = DirectoryCompanies();
}

void WindowJob::JobEnded() {
  if (job_->count() < 2) return;
  CountNewCompanies();
  status_.ClearJobProgress();
  view_.SetSearching(false);
  // Told after the step that ended the job, which may still be in the controller.
  QTimer::singleShot(0, this, &WindowJob::ended);
}

void WindowJob::SearchFinished() {
  // "终止" ends the job also in the wait before its next search.
  if (job_->Waiting()) view_.SetSearching(true);
}

void WindowJob::ShowProgress(int page) {
  if (job_->count() < 2 || !job_->IsRunning()) return;
  if (page <= 0) page = session_.controller().Position().page;
  if (page <= 0) page = view_.StartPage();
  const int index = job_->index();
  status_.SetJobProgress(KeywordNumber(*job_, index), keywords_,
                         FromGbk(job_->search(index).portal), page);
}

QString WindowJob::Headline() const {
  SearchSummary total;
  std::int64_t new_companies = 0;
  bool new_known = !new_companies_.empty();
  for (std::size_t i = 0; i < job_->summaries().size(); ++i) {
    total.blocks += job_->summaries()[i].blocks;
    total.skipped += job_->summaries()[i].skipped;
    if (i < new_companies_.size() && new_companies_[i] >= 0) {
      new_companies += new_companies_[i];
    } else {
      new_known = false;
    }
  }
  QString line = QStringLiteral(u"搜索任务已结束：%1个搜索中搜索了%2个，共%3条名录")
                     .arg(job_->count())
                     .arg(job_->summaries().size())
                     .arg(session_.results().RowCount());
  if (new_known) line += QStringLiteral(u"，新公司%1家").arg(new_companies);
  line += QStringLiteral(u"，被拦截%1页，跳过%2页。").arg(total.blocks).arg(total.skipped);
  return line;
}

QString WindowJob::Summary() const {
  QStringList lines{Headline(), QString()};
  const std::vector<SearchSummary>& summaries = job_->summaries();
  const int shown = std::min(static_cast<int>(summaries.size()), kMaxSummaryLines);
  for (int i = 0; i < shown; ++i) {
    const SearchSummary& summary = summaries[i];
    const JournalJobSearch& search = job_->search(i);
    QString line = QStringLiteral(u"%1/%2 %3 %4：%5条名录")
                       .arg(i + 1)
                       .arg(job_->count())
                       .arg(FromGbk(search.portal), FromGbk(search.keyword))
                       .arg(summary.rows);
    if (i < static_cast<int>(new_companies_.size()) && new_companies_[i] >= 0) {
      line += QStringLiteral(u"，新公司%1家").arg(new_companies_[i]);
    }
    line += QStringLiteral(u"，被拦截%1页，跳过%2页").arg(summary.blocks).arg(summary.skipped);
    if (summary.resumed) line += QStringLiteral(u"（拦截和跳过自恢复起计）");
    lines << line;
  }
  if (static_cast<int>(summaries.size()) > shown) {
    lines << QStringLiteral(u"……另有%1个搜索未列出").arg(summaries.size() - shown);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace quorvana::gui
