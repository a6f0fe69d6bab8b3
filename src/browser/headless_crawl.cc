#include "browser/headless_crawl.h"

#include <ostream>

#include "browser/crawl_guard.h"
#include "results/autosaver.h"
#include "settings/settings_file.h"
#include "text/encoding.h"

namespace quorvana::browser {

HeadlessCrawl::HeadlessCrawl(PageHost& page_host, const HeadlessCrawlSetup& setup,
                             std::ostream& rows, std::ostream& progress, QObject* parent)
    : QObject(parent),
      setup_(setup),
      rows_(rows),
      progress_(progress),
      view_([this](const std::string& message) {
        progress_ << text::GbkToUtf8(message) << std::endl;
      }),
      timer1_(QStringLiteral("Timer1"), 8000, this),
      timer2_(QStringLiteral("Timer2"), CrawlController::kFirstContactPollMs, this),
      timer3_(QStringLiteral("Timer3"), Autosaver::kTimer3Interval, this),
      controller_(page_host, timer1_, timer2_, timer3_, view_, results_, setup.hosts, [this] {
        if (setup_.save_settings) {
          SaveSettings(SettingsPath(setup_.data_folder), view_);
        }
      }) {
  view_.SetPortalText(setup_.portal);
  view_.SetKeyword(setup_.keyword);
  view_.SetStartPage(setup_.start_page);
  view_.SetPace(setup_.pace);
  results_.SetListener(this);
  controller_.SetObserver(this);
  timer1_.OnTick([this] { Tick(&CrawlController::Timer1Timer); });
  timer2_.OnTick([this] { Tick(&CrawlController::Timer2Timer); });
  // Timer3 is never armed: the autosave box of this search bar stays off.
}

HeadlessCrawl::~HeadlessCrawl() {
  controller_.SetObserver(nullptr);
  results_.SetListener(nullptr);
}

void HeadlessCrawl::Start() {
  CrawlGuard(progress_, [this] { controller_.SpeedButton2Click(); });
  // Search disables "搜索" when it starts; a refused one leaves it enabled.
  if (outcome_ == Outcome::kRunning && view_.SearchEnabled()) End(Outcome::kRefused);
}

void HeadlessCrawl::Stop() {
  CrawlGuard(progress_, [this] { controller_.SpeedButton3Click(); });
}

void HeadlessCrawl::Tick(void (CrawlController::*poll)()) {
  CrawlGuard(progress_, [this, poll] { (controller_.*poll)(); });
  if (outcome_ == Outcome::kRunning && !timer1_.Enabled() && !timer2_.Enabled()) {
    progress_ << "error: the crawl cannot go on after that error" << std::endl;
    End(Outcome::kStuck);
  }
}

void HeadlessCrawl::ResultPageLoading(int page) {
  // The page limit stops the crawl before that page is requested.
  if (page - setup_.start_page >= setup_.pages) {
    controller_.SpeedButton3Click();
    return;
  }
  progress_ << "page " << page << std::endl;
}

void HeadlessCrawl::ContactPageLoading(const std::string& url) {
  const CrawlState& state = controller_.State();
  progress_ << "contact " << state.LinkCursor << "/" << state.LinkQueue.Count() << " "
            << text::GbkToUtf8(url) << std::endl;
}

void HeadlessCrawl::SearchFinished() {
  progress_ << "rows: " << rows_written_ << std::endl;
  End(output_failed_ ? Outcome::kOutputFailed : Outcome::kFinished);
}

void HeadlessCrawl::RowAppended(std::size_t row, int) {
  if (output_failed_) return;
  rows_ << AutosaveLine(results_.Row(row)) << "\r\n";
  rows_.flush();
  if (rows_) {
    ++rows_written_;
    return;
  }
  // Reading on would only lose more rows: stop, keep what was written.
  output_failed_ = true;
  progress_ << "error: cannot write row " << row + 1 << "; stopping the crawl" << std::endl;
  controller_.SpeedButton3Click();
}

void HeadlessCrawl::End(Outcome outcome) {
  if (outcome_ != Outcome::kRunning) return;
  outcome_ = outcome;
  timer1_.SetEnabled(false);
  timer2_.SetEnabled(false);
  emit ended();
}

}  // namespace quorvana::browser
