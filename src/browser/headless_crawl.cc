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
      result_poll_(QStringLiteral("resultPoll"), 8000, this),
      contact_poll_(QStringLiteral("contactPoll"), CrawlController::kFirstContactPollMs, this),
      autosave_timer_(QStringLiteral("autosaveTimer"), Autosaver::kAutosaveIntervalMs, this),
      controller_(page_host, result_poll_, contact_poll_, autosave_timer_, view_, results_,
                  setup.hosts, [this] {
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
  result_poll_.OnTick([this] { Tick(&CrawlController::PollResultPage); });
  contact_poll_.OnTick([this] { Tick(&CrawlController::PollContactPage); });
  // The autosave timer is never armed: the autosave box of this search bar stays off.
}

HeadlessCrawl::~HeadlessCrawl() {
  controller_.SetObserver(nullptr);
  results_.SetListener(nullptr);
}

void HeadlessCrawl::Start() {
  CrawlGuard(progress_, [this] { controller_.StartSearch(); });
  // A refused Search leaves the controller idle.
  if (outcome_ == Outcome::kRunning && !controller_.IsRunning()) End(Outcome::kRefused);
}

void HeadlessCrawl::Stop() {
  CrawlGuard(progress_, [this] { controller_.RequestStop(); });
}

void HeadlessCrawl::Tick(void (CrawlController::*poll)()) {
  CrawlGuard(progress_, [this, poll] { (controller_.*poll)(); });
  if (outcome_ == Outcome::kRunning && !result_poll_.Enabled() && !contact_poll_.Enabled()) {
    progress_ << "error: the crawl cannot go on after that error" << std::endl;
    End(Outcome::kStuck);
  }
}

void HeadlessCrawl::ResultPageLoading(int page) {
  // The page limit stops the crawl before that page is requested.
  if (page - setup_.start_page >= setup_.pages) {
    controller_.RequestStop();
    return;
  }
  progress_ << "page " << page << std::endl;
}

void HeadlessCrawl::ContactPageLoading(const std::string& url) {
  const CrawlState& state = controller_.State();
  progress_ << "contact " << state.link_cursor << "/" << state.link_queue.Count() << " "
            << text::GbkToUtf8(url) << std::endl;
}

void HeadlessCrawl::PageGivenUp(const std::string& url, int waited_ms) {
  progress_ << "given up after " << waited_ms / 1000
            << " s without a document: " << text::GbkToUtf8(url) << std::endl;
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
  controller_.RequestStop();
}

void HeadlessCrawl::End(Outcome outcome) {
  if (outcome_ != Outcome::kRunning) return;
  outcome_ = outcome;
  result_poll_.SetEnabled(false);
  contact_poll_.SetEnabled(false);
  emit ended();
}

}  // namespace quorvana::browser
