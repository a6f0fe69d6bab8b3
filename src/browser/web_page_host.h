// The page host over Qt WebEngine: what the crawl needs of the browser.
//
// The core asks synchronous questions (is there a document? its body text?
// its links?) while WebEngine answers scripts asynchronously. So the host
// keeps a snapshot of the current document (address, body text as rendered,
// resolved link addresses), taken by a script when a load finishes and
// refreshed every few hundred milliseconds while a page is awaited, and
// answers from it, its texts in GBK. The document is complete when a load
// has finished and the snapshot of the finished document is in.
//
// Each Navigate is one load, whose state a LoadTracker keeps: it starts a new
// generation, and load reports and script answers of older generations are
// ignored, because WebEngine queues its load reports and a stale "finished"
// can arrive after the next load() has begun. A snapshot is only taken for
// the new page once the document has changed (a per-document token set by
// the script tells documents apart). A load that finishes but never lets the
// script run (an error page) gets a document without body or links, so the
// crawl's poll moves on instead of waiting for ever.
//
// Nothing goes back, so each Navigate first clears the page's history: the
// engine would keep an entry for every page left, and maybe the page itself.
// The page itself, and its replacement by a fresh one when its renderer
// should go, is the PageRecycler's; the snapshot script and the reading of
// its answers are page_snapshot's. Pages are deleted before the profile,
// which must outlive the host.
//
// Hostile pages. While a crawl runs (SetCrawlActive) the page's script
// dialogs are answered without a window and its popups refused (CrawlPage),
// and the page may not navigate itself away: the document read is always the
// one the crawl navigated to, after its server's redirects. A move after the
// load (meta refresh, location change) is refused and the loaded document
// read; a move while the page still loads has already cut its document short,
// so that page counts as failed (a document without body or links). Both are
// reported by pageScriptRefused. The page loads text only (TextOnlyFilter)
// unless SetLoadEverything. A renderer held by an endless page script would
// hold the next page too: once the snapshot script gets no answer in time,
// StopLoading and the next Navigate replace the page instead of waiting on
// it, and an awaited page that has not committed is started over once on a
// fresh page. A document found large during a crawl stops loading where it
// is, and its page is replaced before the next load.
// HttpStatus is the main frame's status as the engine reports it at the end
// of the load.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>

#include "browser/load_tracker.h"
#include "browser/page_recycler.h"
#include "browser/page_snapshot.h"
#include "crawl/page_host.h"

class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;

namespace quorvana::browser {

class TextOnlyFilter;

class WebPageHost final : public QObject, public PageHost {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 300;
  static constexpr int kScriptTimeoutMs = 3000;
  // How long after a finished load the script may stay silent before the
  // load counts as complete anyway (a document without body if none came).
  static constexpr int kCompleteWithoutScriptMs = 4000;
  static constexpr int kDefaultRecycleAfter = PageRecycler::kDefaultRecycleAfter;
  // A document larger than this (nodes, characters of text) is read without
  // layout, and at most kLayoutTextLimit characters of it.
  static constexpr int kLayoutNodeLimit = 50000;
  static constexpr int kLayoutTextLimit = 1 << 20;
  // Nodes visited at most when reading a large document without layout.
  static constexpr int kWalkNodeLimit = 4 * kLayoutNodeLimit;
  // A document with more frames than this is large too. During a crawl a
  // large document's load is stopped once it is seen, the text it holds by
  // then is read, and the page is replaced before the next load.
  static constexpr int kLargeFrameCount = 100;

  explicit WebPageHost(QWebEngineProfile* profile, QObject* parent = nullptr);
  ~WebPageHost() override;

  // The current page; a window shows it in its view, and follows
  // pageReplaced to show the next one.
  QWebEnginePage* page() const { return recycler_.page(); }
  void SetRecycleAfter(int loads) { recycler_.SetRecycleAfter(loads); }
  // Whether a crawl runs; asked at every navigation, script dialog, popup and
  // self-navigation. Unset: never (the page behaves as a browser's).
  void SetCrawlActive(std::function<bool()> active) { crawl_active_ = std::move(active); }
  // During a crawl, load images, media, fonts and subframes too.
  void SetLoadEverything(bool load) { load_everything_ = load; }
  // Where a document counts as large (see kLayoutNodeLimit); tests lower it.
  void SetLayoutLimits(int nodes, int text_chars) {
    layout_node_limit_ = nodes;
    layout_text_limit_ = text_chars;
  }
  TextOnlyFilter& filter() const { return *filter_; }

  // PageHost
  void Navigate(const std::string& address) override;
  bool HasDocument() override { return snapshot_.has_value(); }
  bool IsDocumentComplete() const override { return document_complete_; }
  void ClearDocumentComplete() override { document_complete_ = false; }
  std::string BodyText() override;
  int LinkCount() override;
  std::string LinkAt(int index) override;
  // 200 for a load that succeeded (the engine names no other success code),
  // the status of an HTTP error page, 0 while loading or for other failures.
  int HttpStatus() const override { return load_.http_status(); }
  void StopLoading() override;

  // The address of the current snapshot, for tests and the status line.
  QString SnapshotAddress() const { return snapshot_ ? snapshot_->href : QString(); }

 signals:
  // A finished load marked the document complete; its snapshot is in.
  void documentCompleted();
  // A new snapshot of the current document is available.
  void snapshotTaken();
  // The page was replaced by `page` (every `recycle_after` loads, or when its
  // renderer should go); the old one is deleted later.
  void pageReplaced(QWebEnginePage* page);
  // The snapshot script gave no answer in time: the renderer is held, most
  // likely by a page's endless script (StopLoading then lets it go).
  void scriptTimedOut();
  // During a crawl the page's script tried what a crawl refuses (a dialog, a
  // popup, leaving its document): one line saying what, for a report.
  void pageScriptRefused(const QString& what);

 private:
  bool Crawling() const { return crawl_active_ && crawl_active_(); }
  void FollowPage(CrawlPage* page);
  void UpdateFilter();
  void ReplacePage();
  void StartLoad(const QUrl& url);
  void OnScriptTimeout();
  void OnLoadingChanged(const QWebEngineLoadingInfo& info);
  void OnNavigationRefused(const QUrl& url);
  void OnRefresh();
  void RequestSnapshot();
  void OnSnapshot(quint64 generation, quint64 request, bool after_finish, const QVariant& result);
  void MarkComplete();
  void FailCutShort();
  void CompleteWithoutScript();

  std::function<bool()> crawl_active_;
  bool load_everything_ = false;
  int layout_node_limit_ = kLayoutNodeLimit;
  int layout_text_limit_ = kLayoutTextLimit;
  TextOnlyFilter* filter_;
  PageRecycler recycler_;

  LoadTracker load_;
  QUrl requested_;
  QList<QUrl> refused_;     // self-navigations refused since the last Navigate
  bool restarted_ = false;  // the awaited load was started over on a fresh page
  QString stale_token_;     // the document shown when Navigate was called
  QString last_token_;
  bool document_complete_ = false;
  std::optional<PageSnapshot> snapshot_;

  quint64 request_ = 0;
  bool request_in_flight_ = false;
  QTimer refresh_timer_;
  QTimer request_timeout_;
  QTimer completion_timer_;
};

}  // namespace quorvana::browser
