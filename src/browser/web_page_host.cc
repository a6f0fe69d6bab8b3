#include "browser/web_page_host.h"

#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include "browser/browser_profile.h"
#include "browser/gbk_qt.h"
#include "io/error.h"

namespace quorvana::browser {

WebPageHost::WebPageHost(QWebEngineProfile* profile, QObject* parent)
    : QObject(parent),
      filter_(new TextOnlyFilter(this)),
      recycler_(profile, filter_, [this] { return Crawling(); }) {
  refresh_timer_.setInterval(kRefreshMs);
  connect(&refresh_timer_, &QTimer::timeout, this, &WebPageHost::OnRefresh);
  request_timeout_.setSingleShot(true);
  request_timeout_.setInterval(kScriptTimeoutMs);
  // A script that never answers (page torn down, renderer hung) must not
  // block every later snapshot.
  connect(&request_timeout_, &QTimer::timeout, this, &WebPageHost::OnScriptTimeout);
  completion_timer_.setSingleShot(true);
  completion_timer_.setInterval(kCompleteWithoutScriptMs);
  connect(&completion_timer_, &QTimer::timeout, this, &WebPageHost::CompleteWithoutScript);
  connect(&recycler_, &PageRecycler::pageReplaced, this, &WebPageHost::pageReplaced);
  recycler_.Follow(this, [this](CrawlPage* page) { FollowPage(page); });
}

// Script answers that arrive while the page is destroyed must find no page.
WebPageHost::~WebPageHost() { recycler_.DeletePage(); }

void WebPageHost::UpdateFilter() { filter_->SetTextOnly(Crawling() && !load_everything_); }

void WebPageHost::FollowPage(CrawlPage* followed) {
  connect(followed, &QWebEnginePage::loadingChanged, this, &WebPageHost::OnLoadingChanged);
  connect(followed, &CrawlPage::scriptDialogAnswered, this,
          [this](const QString& kind, const QString& message) {
            emit pageScriptRefused(kind + QStringLiteral(" \"") + message.left(80) +
                                   QStringLiteral("\" answered without a window"));
          });
  connect(followed, &CrawlPage::navigationRefused, this, &WebPageHost::OnNavigationRefused);
  connect(followed, &CrawlPage::popupRefused, this,
          [this] { emit pageScriptRefused(QStringLiteral("popup refused")); });
  // Links that want a new window open here, as they would in one browser
  // control: the user's login clicks must not vanish. During a crawl the
  // page refuses them (CrawlPage::createWindow).
  connect(followed, &QWebEnginePage::newWindowRequested, this,
          [this](QWebEngineNewWindowRequest& request) {
            if (page() && !Crawling()) request.openIn(page());
          });
}

void WebPageHost::ReplacePage() {
  recycler_.Replace();
  load_.Forget();
  last_token_.clear();
  // The old page's script answers are dropped; a question left open there
  // must not hold back the new page's.
  request_in_flight_ = false;
  request_timeout_.stop();
}

void WebPageHost::Navigate(const std::string& address) {
  const QUrl url(FromGbk(address), QUrl::TolerantMode);
  if (!url.isValid() || url.isEmpty()) {
    // The crawl waits for it as for a page that never comes: the document
    // before must not answer in its place, nor a late snapshot of it.
    refresh_timer_.stop();
    completion_timer_.stop();
    load_.GiveUp();
    snapshot_.reset();
    throw Error("Invalid URL: " + address);
  }
  // After its number of loads, a renderer that stopped answering (a script
  // looping for ever would hold this load as well), or a large document.
  if (recycler_.ReplacementDue()) ReplacePage();
  // Nothing goes back: the engine would keep an entry for every page left,
  // and may keep the page itself alive for going back to it.
  recycler_.page()->history()->clear();
  restarted_ = false;
  refused_.clear();
  StartLoad(url);
}

void WebPageHost::StartLoad(const QUrl& url) {
  const quint64 generation = load_.Request();
  stale_token_ = snapshot_ ? snapshot_->token : last_token_;
  snapshot_.reset();
  requested_ = url;
  completion_timer_.stop();
  UpdateFilter();
  // Posted before load(): everything queued ahead of it belongs to the
  // previous load.
  QMetaObject::invokeMethod(
      this, [this, generation] { load_.PassFence(generation); }, Qt::QueuedConnection);
  recycler_.page()->load(url);
  recycler_.CountLoad();
  refresh_timer_.start();
}

void WebPageHost::OnScriptTimeout() {
  request_in_flight_ = false;
  // Busy with an endless script, most likely: the next Navigate and
  // StopLoading do not wait on this renderer.
  recycler_.SetRendererSilent(true);
  // The awaited page has not even committed: the renderer is held by the
  // last page's script and would hold this load for ever. Started over once
  // on a fresh page. A page that hangs its own renderer after committing is
  // left to the crawl's wait limit (StopLoading).
  const CrawlPage* current = recycler_.page();
  if (current && !current->Committed() && !snapshot_ && !restarted_ && !requested_.isEmpty()) {
    restarted_ = true;
    ReplacePage();
    StartLoad(requested_);
  }
  emit scriptTimedOut();
}

void WebPageHost::StopLoading() {
  if (!page()) return;
  refresh_timer_.stop();
  completion_timer_.stop();
  // Late signals and answers of the page given up must not count for it.
  load_.GiveUp();
  if (recycler_.RendererSilent()) {
    ReplacePage();
  } else {
    page()->triggerAction(QWebEnginePage::Stop);
  }
}

void WebPageHost::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
  const bool crawling = Crawling();
  const bool started = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
  // During a crawl only the crawl's own load counts. The page's attempts to
  // move itself on are refused (CrawlPage), but the engine may still report
  // their start and end; they must neither restart the wait nor end it.
  if (crawling && refused_.contains(info.url())) {
    // The engine may end the crawl's own load with the refused one's report
    // and send none of its own: the document is complete once it says so.
    if (!started && load_.RefusedMoveEnded()) refresh_timer_.start();
    return;
  }
  if (started) {
    // Ours, or one the user started in the page (a link, a login form).
    if (!load_.Started(crawling)) return;
    UpdateFilter();
    completion_timer_.stop();
    refresh_timer_.start();
    return;
  }
  std::optional<int> status;
  if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
    status = info.errorCode();
  } else if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
    status = 200;
  }
  // The mark is set once a snapshot taken after this point is in, so a
  // reader never sees half a page.
  if (!load_.Ended(crawling, status)) return;
  completion_timer_.start();
  if (!request_in_flight_) RequestSnapshot();
  refresh_timer_.start();
}

void WebPageHost::OnNavigationRefused(const QUrl& url) {
  refused_.append(url);
  emit pageScriptRefused(QStringLiteral("navigation to ") + url.toString() +
                         QStringLiteral(" refused"));
  if (load_.CutShort()) FailCutShort();
}

void WebPageHost::FailCutShort() {
  // The engine stops parsing a document that starts to leave: what it holds
  // is part of a page. It counts as failed, like a document without a body,
  // rather than give a row of half a page.
  snapshot_ = PageSnapshot{QString(), requested_.toString(), std::nullopt, std::nullopt};
  MarkComplete();
  emit snapshotTaken();
}

void WebPageHost::MarkComplete() {
  refresh_timer_.stop();
  completion_timer_.stop();
  document_complete_ = true;
  emit documentCompleted();
}

void WebPageHost::CompleteWithoutScript() {
  if (!load_.AwaitsFinalSnapshot() || !page()) return;
  if (!snapshot_)
    snapshot_ = PageSnapshot{QString(), page()->url().toString(), std::nullopt, std::nullopt};
  load_.Complete();
  MarkComplete();
  emit snapshotTaken();
}

void WebPageHost::OnRefresh() {
  if (load_.HasEnded() && !load_.AwaitsFinalSnapshot()) {
    refresh_timer_.stop();
    return;
  }
  if (!request_in_flight_) RequestSnapshot();
}

void WebPageHost::RequestSnapshot() {
  if (!page()) return;
  request_in_flight_ = true;
  request_timeout_.start();
  const quint64 generation = load_.generation();
  const quint64 request = ++request_;
  const bool after_finish = load_.HasEnded();
  QPointer<WebPageHost> self(this);
  QPointer<QWebEnginePage> page(this->page());
  const QString script = PageSnapshotScript({.layout_nodes = layout_node_limit_,
                                             .layout_text = layout_text_limit_,
                                             .large_frames = kLargeFrameCount,
                                             .walk_nodes = kWalkNodeLimit,
                                             .stop_large = Crawling()});
  page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                      [self, page, generation, request, after_finish](const QVariant& result) {
                        // The answer may come while the page or the host is
                        // going away, or after the page was replaced.
                        if (!self || !page || page.data() != self->page()) return;
                        self->OnSnapshot(generation, request, after_finish, result);
                      });
}

void WebPageHost::OnSnapshot(quint64 generation, quint64 request, bool after_finish,
                             const QVariant& result) {
  if (request == request_) {
    request_in_flight_ = false;
    request_timeout_.stop();
  }
  recycler_.SetRendererSilent(false);
  if (generation != load_.generation()) return;
  const SnapshotAnswer answer(result);
  if (answer.token().isEmpty()) return;  // the script did not run in a document
  // Still the document that was shown when the navigation began.
  if (!stale_token_.isEmpty() && answer.token() == stale_token_) return;
  if (answer.href() == QLatin1String("about:blank") &&
      requested_ != QUrl(QStringLiteral("about:blank"))) {
    return;
  }
  stale_token_.clear();

  snapshot_ = answer.Read();
  last_token_ = answer.token();
  if (answer.large() && Crawling()) {
    // The renderer's memory grows with every further megabyte parsed, and
    // the readers need only the top: the load ends here, and the renderer
    // that holds the large document is let go before the next load.
    recycler_.HeldLargeDocument();
    if (!load_.HasEnded()) page()->triggerAction(QWebEnginePage::Stop);
  }
  const bool ready = !load_.NeedsReadyDocument() || answer.ready();
  if (after_finish && load_.HasEnded() && ready) {
    load_.Complete();
    MarkComplete();
  }
  emit snapshotTaken();
  // An answer to a question asked before the load finished: ask once more
  // for the finished document.
  if (load_.AwaitsFinalSnapshot() && !request_in_flight_) RequestSnapshot();
}

std::string WebPageHost::BodyText() {
  if (!snapshot_ || !snapshot_->body) throw Error("The document has no body");
  return *snapshot_->body;
}

int WebPageHost::LinkCount() {
  if (!snapshot_ || !snapshot_->links) throw Error("The document has no link list");
  return static_cast<int>(snapshot_->links->size());
}

std::string WebPageHost::LinkAt(int index) {
  const int count = LinkCount();
  if (index < 0 || index >= count) {
    throw Error("List index out of bounds (" + std::to_string(index) + ")");
  }
  return (*snapshot_->links)[static_cast<std::size_t>(index)];
}

}  // namespace quorvana::browser
