#include "crawl/crawl_controller.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "crawl/page_reading.h"
#include "text/gbk_literal.h"
#include "text/gbk_text.h"

namespace quorvana {

using namespace text::literals;

namespace {

// Only web addresses are loaded: a page must not be able to send the crawl to
// a file: or javascript: address through its links.
bool IsWebAddress(std::string_view address) {
  std::string head = text::AsciiLower(address.substr(0, 8));
  return head.starts_with("http://") || head.starts_with("https://");
}

// The statuses by which portals refuse a visitor: forbidden, too many
// requests, service unavailable (a firewall's usual answer).
bool IsRefusalStatus(int status) { return status == 403 || status == 429 || status == 503; }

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
      readers_(std::move(readers)) {
  if (!readers_.harvest) readers_.harvest = HarvestLoadedPage;
  if (!readers_.read_contact) readers_.read_contact = ReadLoadedContactPage;
}

// SearchBarView keeps the pace in 1..1000 seconds, so no poll runs at 0 ms.
int CrawlController::PaceMs() const { return view_.Pace() * 1000; }

CrawlPosition CrawlController::Position() const {
  return {state_.portal, state_.keyword, view_.StartPage(), state_.link_cursor, &state_.link_queue};
}

void CrawlController::ArmAutosave() { autosave_timer_.SetEnabled(view_.Autosave()); }

bool CrawlController::TakeSearch() {
  const Portal* portal = FindPortal(view_.PortalText());
  if (!portal || !portal->Searchable()) return false;
  // Built aside and kept only once the start page is accepted, so that a
  // refused Search changes nothing.
  SearchAddress address = BuildSearchAddress(*portal, hosts_, view_.Keyword());
  if (view_.StartPage() > kMaxPage) {
    view_.ShowMessage("起始搜索页数超过最大值！"_gbk);
    return false;
  }
  // A stopped crawl may still have a poll pending; it must not run into this
  // one and read a page with the wrong reader.
  result_poll_.SetEnabled(false);
  contact_poll_.SetEnabled(false);

  state_.portal = portal;
  state_.keyword = view_.Keyword();
  state_.search_base = std::move(address.base);
  state_.search_suffix = std::move(address.suffix);
  state_.max_page = kMaxPage;
  empty_pages_ = 0;
  first_empty_page_ = 0;
  paused_ = false;
  return true;
}

void CrawlController::ShowSearching() {
  running_ = true;
  view_.SetSearching(true);
  result_poll_.SetInterval(PaceMs());
  view_.SetPageCount(state_.max_page);
  view_.SetCurrentPage(view_.StartPage());
  view_.SetRecordCount(results_.RecordCount());
  view_.SetStatusMessage("正在搜索..."_gbk);
}

void CrawlController::StartSearch() {
  if (!TakeSearch()) return;
  ArmAutosave();
  state_.stop_requested = false;
  view_.Repaint();
  results_.ClearTable();
  results_.SetRecordCount(0);
  ShowSearching();
  observers_.Notify([](CrawlObserver* o) { o->SearchStarted(); });
  try {
    LoadResultPage();
  } catch (const std::exception&) {
    // The crawl is armed or finished by now; nothing here can undo that.
  }
}

void CrawlController::ResumeSearch(int cursor, bool queue_read,
                                   const std::vector<std::string>& queue) {
  if (!TakeSearch()) return;
  state_.link_queue.Clear();
  for (const std::string& link : queue) state_.link_queue.AddUnique(link);
  state_.link_cursor = std::clamp(cursor, 0, state_.link_queue.Count());
  ArmAutosave();
  state_.stop_requested = false;
  results_.SetRecordCount(static_cast<int>(results_.RowCount()));
  ShowSearching();
  view_.Repaint();
  observers_.Notify([](CrawlObserver* o) { o->SearchResumed(); });
  try {
    if (queue_read) {
      LoadNextContactPage();
    } else {
      LoadResultPage();
    }
  } catch (const std::exception&) {
    // As for Search: the crawl is armed or finished by now.
  }
}

void CrawlController::RequestStop() {
  if (!running_) return;
  if (paused_) {
    // No poll is armed that could finish it later.
    paused_ = false;
    state_.stop_requested = true;
    running_ = false;
    view_.SetSearching(false);
    FinishSearch();
    return;
  }
  state_.stop_requested = true;
  view_.SetStatusMessage("终止搜索..."_gbk);
  running_ = false;
  view_.SetSearching(false);
}

void CrawlController::LoadResultPage() {
  if (!state_.portal) return;
  int page = view_.StartPage();
  if (!state_.stop_requested && page <= state_.max_page) {
    observers_.Notify([this, page](CrawlObserver* o) {
      o->ResultPageLoading(page);
      return !state_.stop_requested;
    });
  }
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
    if (!IsWebAddress(next)) {  // like a page read without a record
      const int index = state_.link_cursor - 1;
      observers_.Notify([&next, index](CrawlObserver* o) { o->ContactPageSkipped(next, index); });
      continue;
    }
    if (known_filter_ && known_filter_(next)) {
      const int index = state_.link_cursor - 1;
      observers_.Notify([&next, index](CrawlObserver* o) { o->ContactPageKnown(next, index); });
      continue;
    }

    state_.current_url = next;
    page_host_.ClearDocumentComplete();
    state_.poll_ticks = 0;
    state_.empty_ticks = 0;
    state_.waited_ms = 0;
    const int index = state_.link_cursor - 1;
    const int queue_size = queue.Count();
    observers_.Notify([this, index, queue_size](CrawlObserver* o) {
      o->ContactPageLoading(state_.current_url, index, queue_size);
    });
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

void CrawlController::FinishSearch() { EndSearch("搜索已经结束!"_gbk); }

void CrawlController::EndSearch(const std::string& status) {
  result_poll_.SetEnabled(false);
  paused_ = false;
  save_settings_();
  view_.SetStatusMessage(status);
  view_.Repaint();
  running_ = false;
  view_.SetSearching(false);
  observers_.Notify([](CrawlObserver* o) { o->SearchFinished(); });
}

void CrawlController::ContinueCrawl(PageKind after) {
  if (after == PageKind::kResultPage) state_.link_cursor = 0;
  if (state_.stop_requested) {
    FinishSearch();
  } else {
    LoadNextContactPage();
  }
}

CrawlController::Readiness CrawlController::PageReady(CrawlTimer& timer, bool& timed_out) {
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
    timed_out = true;
    return Readiness::kPassOver;
  }
  if (!has_document) {
    // Counted in time, not ticks: the first contact poll's longer interval
    // must not stretch the wait for a page that never answers.
    if (state_.waited_ms < std::max(kGiveUpMs, (kStalledTicks + 1) * PaceMs())) {
      ++state_.empty_ticks;
      return Readiness::kWait;  // keeps ticking
    }
    timer.SetEnabled(false);
    timer.SetInterval(PaceMs());
    page_host_.StopLoading();
    timed_out = true;
    const std::string url = state_.current_url;
    const int waited_ms = state_.waited_ms;
    observers_.Notify([&url, waited_ms](CrawlObserver* o) { o->PageGivenUp(url, waited_ms); });
    return Readiness::kPassOver;
  }
  timer.SetEnabled(false);
  timer.SetInterval(PaceMs());
  if (complete || state_.poll_ticks >= kStalledTicks) {
    timed_out = !complete;
    state_.poll_ticks = 0;
    const int status = page_host_.HttpStatus();
    if (IsRefusalStatus(status)) return Readiness::kBlocked;
    // An error page carries a body, but no company and no result list.
    if (status >= 400) return Readiness::kPassOver;
    return Readiness::kRead;
  }
  ++state_.poll_ticks;
  timer.SetEnabled(true);
  return Readiness::kWait;
}

std::string CrawlController::FindBlockMarker() {
  const std::vector<std::string>& markers = hosts_.BlockMarkers(*state_.portal);
  if (markers.empty()) return {};
  std::string body;
  try {
    body = page_host_.BodyText();
  } catch (const std::exception&) {
    return {};  // no body, no verification form either
  }
  for (const std::string& marker : markers) {
    if (body.find(marker) != std::string::npos) return marker;
  }
  return {};
}

void CrawlController::PauseOnBlock(PageKind kind, int http_status, const std::string& marker) {
  result_poll_.SetEnabled(false);
  contact_poll_.SetEnabled(false);
  if (state_.stop_requested) {
    FinishSearch();
    return;
  }
  paused_ = true;
  blocked_kind_ = kind;
  view_.SetStatusMessage("网站要求验证：请在浏览器中完成验证，然后点击“继续”"_gbk);
  const std::string url = state_.current_url;
  observers_.Notify(
      [&url, http_status, &marker](CrawlObserver* o) { o->PageBlocked(url, http_status, marker); });
}

void CrawlController::ContinueAfterBlock() {
  if (!paused_ || !running_) return;
  paused_ = false;
  view_.SetSearching(true);
  view_.SetStatusMessage("正在搜索..."_gbk);
  try {
    if (blocked_kind_ == PageKind::kResultPage) {
      LoadResultPage();
    } else {
      // The cursor already stands after the blocked entry.
      state_.link_cursor = std::max(0, state_.link_cursor - 1);
      LoadNextContactPage();
    }
  } catch (const std::exception&) {
    // As for Search: the crawl is armed or finished by now.
  }
}

bool CrawlController::CountEmptyPage(int page, int queued) {
  if (queued > 0) {
    empty_pages_ = 0;
    return false;
  }
  if (empty_pages_++ == 0) first_empty_page_ = page;
  if (end_after_empty_pages_ == 0 || empty_pages_ < end_after_empty_pages_) return false;
  const int first_empty = first_empty_page_;
  observers_.Notify([first_empty](CrawlObserver* o) { o->ResultsEnded(first_empty); });
  // As if Stop had been pressed after this page; the next search starts at
  // the first page that listed nothing.
  state_.stop_requested = true;
  view_.SetStartPage(first_empty);
  state_.link_cursor = 0;
  EndSearch("第"_gbk + std::to_string(first_empty) + "页起没有搜索结果，搜索已经结束!"_gbk);
  return true;
}

void CrawlController::PollResultPage() {
  PageOutcome outcome;
  const Readiness readiness = PageReady(result_poll_, outcome.timed_out);
  if (readiness == Readiness::kWait) return;
  if (readiness == Readiness::kBlocked) {
    PauseOnBlock(PageKind::kResultPage, page_host_.HttpStatus(), {});
    return;
  }
  const int page = view_.StartPage();
  bool told = false;
  auto tell = [&](bool failed) {
    told = true;
    outcome.reader_failed = failed;
    const int queued = state_.link_queue.Count();
    observers_.Notify([&](CrawlObserver* o) { o->ResultPageRead(page, queued, outcome); });
  };
  try {
    if (readiness == Readiness::kRead) {
      readers_.harvest(*state_.portal, hosts_, page_host_, state_.link_queue);
      if (state_.link_queue.Count() == 0) {
        const std::string marker = FindBlockMarker();
        if (!marker.empty()) {
          PauseOnBlock(PageKind::kResultPage, page_host_.HttpStatus(), marker);
          return;
        }
      }
    } else {
      state_.link_queue.Clear();  // the last page's queue must not be walked again
    }
    tell(false);
    // Only a page read counts: one that failed to load says nothing of where
    // the results end.
    if (readiness == Readiness::kRead && CountEmptyPage(page, state_.link_queue.Count())) return;
    ContinueCrawl(PageKind::kResultPage);
  } catch (const std::exception&) {
    if (!told) tell(true);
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
  PageOutcome outcome;
  const Readiness readiness = PageReady(contact_poll_, outcome.timed_out);
  if (readiness == Readiness::kWait) return;
  if (readiness == Readiness::kBlocked) {
    PauseOnBlock(PageKind::kContactPage, page_host_.HttpStatus(), {});
    return;
  }
  const std::string url = state_.current_url;
  const std::size_t rows_before = results_.RowCount();
  bool told = false;
  auto tell = [&](bool failed) {
    told = true;
    outcome.reader_failed = failed;
    const bool appended = results_.RowCount() > rows_before;
    observers_.Notify([&](CrawlObserver* o) { o->ContactPageRead(url, appended, outcome); });
  };
  try {
    if (readiness == Readiness::kRead) {
      std::optional<CompanyRecord> record =
          readers_.read_contact(*state_.portal, page_host_, state_.current_url, state_.page_text);
      if (record) {
        results_.AppendRecord(*record);
      } else if (const std::string marker = FindBlockMarker(); !marker.empty()) {
        PauseOnBlock(PageKind::kContactPage, page_host_.HttpStatus(), marker);
        return;
      }
    }
    tell(false);
    ContinueCrawl(PageKind::kContactPage);
  } catch (const std::exception&) {
    if (!told) tell(true);
    if (state_.stop_requested) {
      FinishSearch();
    } else {
      LoadNextContactPage();
    }
  }
}

}  // namespace quorvana
