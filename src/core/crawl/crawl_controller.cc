#include "crawl/crawl_controller.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "extract/contact_reader.h"
#include "extract/link_harvester.h"
#include "text/gbk_text.h"

namespace quorvana {

namespace {

CrawlObserver& SilentObserver() {
  static CrawlObserver silent;
  return silent;
}

// Only web addresses are loaded: a page must not be able to send the crawl to
// a file: or javascript: address through its links.
bool IsWebAddress(std::string_view address) {
  std::string head = text::AsciiLower(address.substr(0, 8));
  return head.starts_with("http://") || head.starts_with("https://");
}

}  // namespace

CrawlController::CrawlController(PageHost& page_host, CrawlTimer& result_poll,
                                 CrawlTimer& contact_poll, CrawlTimer& autosave_timer,
                                 SearchBarView& view, ResultsTable& results, PortalHosts hosts,
                                 std::function<void()> save_settings, CrawlReaders readers)
    : page_host_(page_host),
      result_poll_(result_poll),
      contact_poll_(contact_poll),
      autosave_timer_(autosave_timer),
      view_(view),
      results_(results),
      hosts_(std::move(hosts)),
      save_settings_(std::move(save_settings)),
      readers_(std::move(readers)),
      observer_(&SilentObserver()) {
  if (!readers_.harvest) readers_.harvest = HarvestLinks;
  if (!readers_.read_contact) readers_.read_contact = ReadContactPage;
}

void CrawlController::SetObserver(CrawlObserver* observer) {
  observer_ = observer ? observer : &SilentObserver();
}

// The window's spin box keeps the pace in range; a view without one (the
// headless crawl) must not get a 0 ms poll that hammers the portal.
int CrawlController::PaceMs() const {
  return std::clamp(view_.Pace(), SearchBarView::kMinPace, SearchBarView::kMaxPace) * 1000;
}

void CrawlController::ArmAutosave() { autosave_timer_.SetEnabled(view_.Autosave()); }

void CrawlController::StartSearch() {
  const PortalProfile* portal = FindPortal(view_.PortalText());
  if (!portal || !portal->searchable) return;
  // Built aside and kept only once the start page is accepted, so that a
  // refused Search changes nothing.
  SearchAddress address = BuildSearchAddress(*portal, hosts_, view_.Keyword());
  if (view_.StartPage() > kMaxPage) {
    view_.ShowMessage("起始搜索页数超过最大值！");
    return;
  }
  // A stopped crawl may still have a poll pending; it must not run into this
  // one and read a page with the wrong reader.
  result_poll_.SetEnabled(false);
  contact_poll_.SetEnabled(false);

  state_.portal = portal;
  state_.search_base = std::move(address.base);
  state_.search_suffix = std::move(address.suffix);
  state_.max_page = kMaxPage;
  ArmAutosave();
  state_.stop_requested = false;
  view_.Repaint();
  results_.ClearTable();
  results_.SetRecordCount(0);
  running_ = true;
  view_.SetSearching(true);
  result_poll_.SetInterval(PaceMs());
  view_.SetPageCount(state_.max_page);
  view_.SetCurrentPage(view_.StartPage());
  view_.SetRecordCount(results_.RecordCount());
  view_.SetStatusMessage("正在搜索...");
  try {
    LoadResultPage();
  } catch (const std::exception&) {
    // The crawl is armed or finished by now; nothing here can undo that.
  }
}

void CrawlController::RequestStop() {
  if (!running_) return;
  state_.stop_requested = true;
  view_.SetStatusMessage("终止搜索...");
  running_ = false;
  view_.SetSearching(false);
}

void CrawlController::LoadResultPage() {
  if (!state_.portal) return;
  int page = view_.StartPage();
  if (!state_.stop_requested && page <= state_.max_page) observer_->ResultPageLoading(page);
  if (state_.stop_requested || page > state_.max_page) {
    FinishSearch();
    return;
  }
  state_.current_url =
      ResultPageUrl(*state_.portal, {state_.search_base, state_.search_suffix}, page);
  view_.SetResultAddress(state_.current_url);
  page_host_.ClearDocumentComplete();
  // Reset for every portal: a count left over from a stopped crawl's wait
  // would otherwise shorten the first wait of the new one.
  state_.poll_ticks = 0;
  state_.empty_ticks = 0;
  state_.waited_ms = 0;
  ArmAutosave();
  view_.SetCurrentPage(page);
  try {
    page_host_.Navigate(state_.current_url);
  } catch (const std::exception&) {
    // The poll waits for it like for a page that never completes.
  }
  result_poll_.SetEnabled(true);
}

void CrawlController::LoadNextContactPage() {
  const LinkQueue& queue = state_.link_queue;
  // A loop, not a call per skipped entry: a queue of many unusable addresses
  // must not nest one step per entry.
  while (state_.link_cursor < queue.Count()) {
    const std::string& next = queue.At(state_.link_cursor);
    ++state_.link_cursor;
    if (!IsWebAddress(next)) continue;  // like a page read without a record

    state_.current_url = next;
    page_host_.ClearDocumentComplete();
    state_.poll_ticks = 0;
    state_.empty_ticks = 0;
    state_.waited_ms = 0;
    observer_->ContactPageLoading(state_.current_url);
    try {
      page_host_.Navigate(state_.current_url);
    } catch (const std::exception&) {
      // As for a result page: the poll reads whatever document turns up.
    }
    contact_poll_.SetEnabled(true);
    return;
  }
  view_.SetStartPage(view_.StartPage() + 1);
  LoadResultPage();
}

void CrawlController::FinishSearch() {
  result_poll_.SetEnabled(false);
  save_settings_();
  view_.SetStatusMessage("搜索已经结束!");
  view_.Repaint();
  running_ = false;
  view_.SetSearching(false);
  observer_->SearchFinished();
}

void CrawlController::ContinueCrawl(PageKind after) {
  if (after == PageKind::kResultPage) state_.link_cursor = 0;
  if (state_.stop_requested) {
    FinishSearch();
  } else {
    LoadNextContactPage();
  }
}

CrawlController::Readiness CrawlController::PageReady(CrawlTimer& timer) {
  // No crawl has started: nothing to read with, nothing to continue.
  if (!state_.portal) {
    if (page_host_.HasDocument()) timer.SetEnabled(false);
    return Readiness::kWait;
  }
  state_.waited_ms += timer.Interval();
  const bool has_document = page_host_.HasDocument();
  const bool complete = has_document && page_host_.IsDocumentComplete();
  // Stop ends the search at this tick: a page still loading is not waited
  // for, while a complete one is still read.
  if (state_.stop_requested && !complete) {
    timer.SetEnabled(false);
    page_host_.StopLoading();
    return Readiness::kPassOver;
  }
  if (!has_document) {
    if (state_.empty_ticks < kStalledTicks || state_.waited_ms < kGiveUpMs) {
      ++state_.empty_ticks;
      return Readiness::kWait;  // keeps ticking
    }
    timer.SetEnabled(false);
    timer.SetInterval(PaceMs());
    page_host_.StopLoading();
    observer_->PageGivenUp(state_.current_url, state_.waited_ms);
    return Readiness::kPassOver;
  }
  timer.SetEnabled(false);
  timer.SetInterval(PaceMs());
  if (complete || state_.poll_ticks >= kStalledTicks) {
    state_.poll_ticks = 0;
    // An error page carries a body, but no company and no result list.
    if (page_host_.HttpStatus() >= 400) return Readiness::kPassOver;
    return Readiness::kRead;
  }
  ++state_.poll_ticks;
  timer.SetEnabled(true);
  return Readiness::kWait;
}

void CrawlController::PollResultPage() {
  const Readiness readiness = PageReady(result_poll_);
  if (readiness == Readiness::kWait) return;
  try {
    if (readiness == Readiness::kRead) {
      readers_.harvest(state_.portal->id, hosts_, page_host_, state_.link_queue);
    } else {
      state_.link_queue.Clear();  // the last page's queue must not be walked again
    }
    ContinueCrawl(PageKind::kResultPage);
  } catch (const std::exception&) {
    // The queue keeps what was harvested before the error.
    state_.link_cursor = 0;
    if (state_.stop_requested) {
      FinishSearch();
    } else {
      LoadNextContactPage();
    }
  }
}

void CrawlController::PollContactPage() {
  const Readiness readiness = PageReady(contact_poll_);
  if (readiness == Readiness::kWait) return;
  try {
    if (readiness == Readiness::kRead) {
      std::optional<CompanyRecord> record = readers_.read_contact(
          state_.portal->id, page_host_, state_.current_url, state_.page_text);
      if (record) results_.AppendRecord(*record);
    }
    ContinueCrawl(PageKind::kContactPage);
  } catch (const std::exception&) {
    if (state_.stop_requested) {
      FinishSearch();
    } else {
      LoadNextContactPage();
    }
  }
}

}  // namespace quorvana
