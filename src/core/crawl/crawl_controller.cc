#include "crawl/crawl_controller.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "crawl/block_check.h"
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
  empty_run_.Reset();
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
  // Anew for every page: a count left over from a stopped crawl's wait
  // would otherwise shorten the first wait of the new one.
  state_.page_wait.Start();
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
    state_.page_wait.Start();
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

std::optional<PageWait::Verdict> CrawlController::WaitTick(CrawlTimer& timer) {
  // No crawl has started: nothing to read with, nothing to continue.
  if (!state_.portal) {
    if (page_host_.HasDocument()) timer.SetEnabled(false);
    return std::nullopt;
  }
  PageWait::Tick tick;
  tick.interval_ms = timer.Interval();
  tick.pace_ms = PaceMs();
  tick.has_document = page_host_.HasDocument();
  tick.complete = tick.has_document && page_host_.IsDocumentComplete();
  tick.http_status = page_host_.HttpStatus();
  tick.stop_requested = state_.stop_requested;
  const PageWait::Verdict verdict = state_.page_wait.OnTick(tick);
  switch (verdict) {
    case PageWait::Verdict::kNoDocument:
      return std::nullopt;  // keeps ticking at the interval it has
    case PageWait::Verdict::kLoading:
      // The next look comes a pace after this one.
      timer.SetEnabled(false);
      timer.SetInterval(PaceMs());
      timer.SetEnabled(true);
      return std::nullopt;
    case PageWait::Verdict::kStopped:
      timer.SetEnabled(false);
      page_host_.StopLoading();
      return verdict;
    case PageWait::Verdict::kGivenUp: {
      timer.SetEnabled(false);
      timer.SetInterval(PaceMs());
      page_host_.StopLoading();
      const std::string url = state_.current_url;
      const int waited_ms = state_.page_wait.waited_ms();
      observers_.Notify([&url, waited_ms](CrawlObserver* o) { o->PageGivenUp(url, waited_ms); });
      return verdict;
    }
    case PageWait::Verdict::kRead:
    case PageWait::Verdict::kHttpError:
      timer.SetEnabled(false);
      timer.SetInterval(PaceMs());
      return verdict;
  }
  return std::nullopt;
}

std::string CrawlController::PageBlockMarker() {
  const std::vector<std::string>& markers = hosts_.BlockMarkers(*state_.portal);
  if (markers.empty()) return {};
  std::string body;
  try {
    body = page_host_.BodyText();
  } catch (const std::exception&) {
    return {};  // no body, no verification form either
  }
  return FindBlockMarker(body, markers);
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

bool CrawlController::EndOfResults(int page, int queued) {
  if (!empty_run_.Count(page, queued)) return false;
  const int first_empty = empty_run_.first_empty();
  observers_.Notify([first_empty](CrawlObserver* o) { o->ResultsEnded(first_empty); });
  // As if Stop had been pressed after this page; the next search starts at
  // the first page that listed nothing.
  state_.stop_requested = true;
  view_.SetStartPage(first_empty);
  state_.link_cursor = 0;
  EndSearch("第"_gbk + std::to_string(first_empty) + "页起没有搜索结果，搜索已经结束!"_gbk);
  return true;
}

void CrawlController::EndPoll(PageKind kind, PageWait::Verdict verdict,
                              const std::function<bool()>& read,
                              const std::function<void(const PageOutcome&)>& tell) {
  if (verdict == PageWait::Verdict::kHttpError && IsRefusalStatus(page_host_.HttpStatus())) {
    PauseOnBlock(kind, page_host_.HttpStatus(), {});
    return;
  }
  const int page = view_.StartPage();
  const bool reading = verdict == PageWait::Verdict::kRead;
  PageOutcome outcome;
  outcome.timed_out = state_.page_wait.timed_out();
  bool told = false;
  try {
    if (reading) {
      const bool gave_nothing = read();
      if (gave_nothing) {
        if (const std::string marker = PageBlockMarker(); !marker.empty()) {
          PauseOnBlock(kind, page_host_.HttpStatus(), marker);
          return;
        }
      }
    } else if (kind == PageKind::kResultPage) {
      state_.link_queue.Clear();  // the last page's queue must not be walked again
    }
    told = true;
    tell(outcome);
    // Only a page read counts: one that failed to load says nothing of where
    // the results end.
    if (kind == PageKind::kResultPage && reading && EndOfResults(page, state_.link_queue.Count())) {
      return;
    }
    ContinueCrawl(kind);
  } catch (const std::exception&) {
    if (!told) {
      outcome.reader_failed = true;
      tell(outcome);
    }
    // A result page's queue keeps what was harvested before the error.
    if (kind == PageKind::kResultPage) state_.link_cursor = 0;
    if (state_.stop_requested) {
      FinishSearch();
    } else {
      LoadNextContactPage();
    }
  }
}

void CrawlController::PollResultPage() {
  const std::optional<PageWait::Verdict> done = WaitTick(result_poll_);
  if (!done) return;
  const int page = view_.StartPage();
  EndPoll(
      PageKind::kResultPage, *done,
      [this] {
        readers_.harvest(*state_.portal, hosts_, page_host_, state_.link_queue);
        return state_.link_queue.Count() == 0;
      },
      [this, page](const PageOutcome& outcome) {
        const int queued = state_.link_queue.Count();
        observers_.Notify([&](CrawlObserver* o) { o->ResultPageRead(page, queued, outcome); });
      });
}

void CrawlController::PollContactPage() {
  const std::optional<PageWait::Verdict> done = WaitTick(contact_poll_);
  if (!done) return;
  const std::string url = state_.current_url;
  const std::size_t rows_before = results_.RowCount();
  EndPoll(
      PageKind::kContactPage, *done,
      [this] {
        std::optional<CompanyRecord> record =
            readers_.read_contact(*state_.portal, page_host_, state_.current_url, state_.page_text);
        if (!record) return true;
        results_.AppendRecord(*record);
        return false;
      },
      [this, &url, rows_before](const PageOutcome& outcome) {
        const bool appended = results_.RowCount() > rows_before;
        observers_.Notify([&](CrawlObserver* o) { o->ContactPageRead(url, appended, outcome); });
      });
}

}  // namespace quorvana
