#include "browser/web_page_host.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include "browser/browser_profile.h"
#include "browser/crawl_page.h"
#include "browser/gbk_qt.h"
#include "io/error.h"

namespace quorvana::browser {

namespace {

// Runs in the application world, out of the page's own scripts' reach. The
// token marks the document: a new document has none until the first run.
//
// innerText lays the whole document out, which for a page of many megabytes
// costs the renderer gigabytes. A document past %1 nodes or %2 characters of
// text is large: it is read without layout, its text nodes in document order
// (at most %5 nodes), line breaks at blocks and <br>, at most %2 characters
// (the readers need the text near the labels, at the top). So is one with
// more than %3 frames, whose documents the renderer holds besides.
//
// Blanks are kept where the tag, the inline style or a stylesheet rule keeps
// them; pages lay labels out so. Computed styles would make the renderer
// style the whole large document: the rules that set white-space are looked
// up in the stylesheets instead and matched by selector, the later rule
// winning (a page that needs specificity to settle it is not one we read).
const QString kSnapshotScript = QStringLiteral(R"JS(
(function (nodeLimit, textLimit, frameLimit, stopLarge, walkLimit) {
  var token = window.__quorvanaDocument;
  if (!token) {
    token = String(Date.now()) + ':' + Math.random();
    window.__quorvanaDocument = token;
  }
  function fitsLayout(root) {
    var walker = document.createTreeWalker(root, NodeFilter.SHOW_ALL);
    var nodes = 0, chars = 0;
    for (var n = walker.currentNode; n; n = walker.nextNode()) {
      if (++nodes > nodeLimit) return false;
      if (n.nodeType === 3 && (chars += n.length) > textLimit) return false;
    }
    return true;
  }
  // White-space modes: collapse all blanks, keep them all, keep only newlines.
  var COLLAPSE = 0, KEEP = 1, LINES = 2;
  function modeOf(value, inherited) {
    if (!value || value === 'inherit') return inherited;
    if (value === 'pre-line') return LINES;
    return /^(pre|break-spaces)/.test(value) ? KEEP : COLLAPSE;
  }
  // [selector, white-space] of every rule that sets it, in cascade order.
  function whiteSpaceRules() {
    var rules = [];
    function scan(list) {
      for (var i = 0; i < list.length && rules.length < 200; ++i) {
        var r = list[i];
        if (r.selectorText && r.style && r.style.whiteSpace) {
          rules.push([r.selectorText, r.style.whiteSpace]);
        } else if (r.cssRules && (!r.media || window.matchMedia(r.media.mediaText).matches)) {
          scan(r.cssRules);
        }
      }
    }
    for (var i = 0; i < document.styleSheets.length; ++i) {
      try {
        scan(document.styleSheets[i].cssRules);
      } catch (e) {
        // another origin's stylesheet: its rules cannot be read
      }
    }
    return rules;
  }
  function plainText(root) {
    var SKIP = /^(script|style|noscript|template|head|title|iframe|frame|object|embed|video|audio|canvas|svg|select|datalist|textarea|math)$/i;
    var PARAGRAPH = /^(p|h[1-6])$/i;
    var BLOCK = /^(address|article|aside|blockquote|caption|center|dd|details|dialog|dir|div|dl|dt|fieldset|figcaption|figure|footer|form|header|hgroup|hr|legend|li|listing|main|menu|nav|ol|plaintext|pre|section|summary|table|tbody|tfoot|thead|tr|ul|xmp)$/i;
    var PRE = /^(pre|listing|plaintext|xmp)$/i;
    var rules = whiteSpaceRules();
    var anyRule = rules.map(function (r) { return r[0]; }).join(',');
    function elementMode(el, inherited) {
      var value = PRE.test(el.tagName) ? 'pre' : '';
      if (anyRule) {
        try {
          if (el.matches(anyRule)) {
            for (var i = 0; i < rules.length; ++i) {
              if (el.matches(rules[i][0])) value = rules[i][1];
            }
          }
        } catch (e) {
          // a selector this engine does not take
        }
      }
      if (el.style && el.style.whiteSpace) value = el.style.whiteSpace;
      return modeOf(value, inherited);
    }
    // fresh: the last thing put was a line break; a blank after it goes.
    var parts = [], size = 0, breaks = 0, space = false, any = false, fresh = false, visited = 0;
    function put(s) {
      if (any && breaks) s = (breaks > 1 ? '\n\n' : '\n') + s;
      else if (any && space && !fresh) s = ' ' + s;
      if (size + s.length > textLimit) s = s.slice(0, textLimit - size);
      breaks = 0; space = false; any = true; fresh = fresh && s === '';
      parts.push(s); size += s.length;
    }
    function lineBreak() {
      put('');
      parts.push('\n'); size += 1;
      fresh = true;
    }
    function edge(tag) {
      var need = PARAGRAPH.test(tag) ? 2 : BLOCK.test(tag) ? 1 : 0;
      if (any && need > breaks) breaks = need;
    }
    function collapsed(data) {
      var s = data.replace(/[ \t\n\r\f]+/g, ' ');
      if (s === '') return;
      if (s.charAt(0) === ' ') { space = true; s = s.slice(1); }
      if (s === '') return;
      var trail = s.charAt(s.length - 1) === ' ';
      if (trail) s = s.slice(0, -1);
      put(s);
      space = trail;
    }
    function text(data, mode) {
      if (mode === KEEP) {
        if (data) put(data);
      } else if (mode === LINES) {
        var lines = data.split('\n');
        for (var i = 0; i < lines.length; ++i) {
          if (i) { space = false; lineBreak(); }
          collapsed(lines[i]);
          if (i < lines.length - 1) space = false;
        }
      } else {
        collapsed(data);
      }
    }
    var modes = [COLLAPSE], mode = COLLAPSE;
    var node = root.firstChild;
    while (node && size < textLimit && ++visited <= walkLimit) {
      if (node.nodeType === 3) {
        text(node.data, mode);
      } else if (node.nodeType === 1 && !SKIP.test(node.tagName)) {
        var tag = node.tagName;
        if (/^br$/i.test(tag)) {
          lineBreak();
        } else {
          edge(tag);
          if (node.firstChild) {
            mode = elementMode(node, mode);
            modes.push(mode);
            node = node.firstChild;
            continue;
          }
          edge(tag);
        }
      }
      while (node && !node.nextSibling) {
        node = node.parentNode;
        if (!node || node === root) { node = null; break; }
        modes.pop();
        mode = modes[modes.length - 1];
        edge(node.tagName);
      }
      if (node) node = node.nextSibling;
    }
    return parts.join('');
  }
  var body = document.body;
  var links = null;
  if (document.links) {
    links = [];
    for (var i = 0; i < document.links.length; ++i) links.push(String(document.links[i].href));
  }
  var text = null, large = window.frames.length > frameLimit;
  if (body) {
    large = large || !fitsLayout(body);
    text = large ? plainText(body) : body.innerText;
  }
  // Here, not by the browser: the parser goes on with what has arrived.
  if (large && stopLarge && document.readyState === 'loading') window.stop();
  return {token: token, href: String(location.href), text: text,
          links: links, ready: document.readyState, large: large};
})(%1, %2, %3, %4, %5)
)JS");

bool IsText(const QVariant& value) { return value.typeId() == QMetaType::QString; }

}  // namespace

WebPageHost::WebPageHost(QWebEngineProfile* profile, QObject* parent)
    : QObject(parent), profile_(profile), filter_(new TextOnlyFilter(this)) {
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
  CreatePage();
}

WebPageHost::~WebPageHost() {
  // Script answers that arrive while the page is destroyed must find no page.
  QWebEnginePage* page = page_;
  page_ = nullptr;
  delete page;
}

void WebPageHost::UpdateFilter() { filter_->SetTextOnly(Crawling() && !load_everything_); }

void WebPageHost::CreatePage() {
  auto* page = new CrawlPage(
      profile_, [this] { return Crawling(); }, this);
  page_ = page;
  page_->setUrlRequestInterceptor(filter_);
  connect(page_, &QWebEnginePage::loadingChanged, this, &WebPageHost::OnLoadingChanged);
  connect(page, &CrawlPage::scriptDialogAnswered, this,
          [this](const QString& kind, const QString& message) {
            emit pageScriptRefused(kind + QStringLiteral(" \"") + message.left(80) +
                                   QStringLiteral("\" answered without a window"));
          });
  connect(page, &CrawlPage::navigationRefused, this, [this](const QUrl& url) {
    refused_.append(url);
    emit pageScriptRefused(QStringLiteral("navigation to ") + url.toString() +
                           QStringLiteral(" refused"));
    if (started_ && !finished_) FailCutShort();
  });
  connect(page, &CrawlPage::popupRefused, this,
          [this] { emit pageScriptRefused(QStringLiteral("popup refused")); });
  // Links that want a new window open here, as they would in one browser
  // control: the user's login clicks must not vanish. During a crawl the
  // page refuses them (CrawlPage::createWindow).
  connect(page_, &QWebEnginePage::newWindowRequested, this,
          [this](QWebEngineNewWindowRequest& request) {
            if (page_ && !Crawling()) request.openIn(page_);
          });
  loads_on_page_ = 0;
}

void WebPageHost::ReplacePage() {
  QWebEnginePage* old = page_;
  page_ = nullptr;
  CreatePage();
  ++generation_;
  old->disconnect(this);
  emit pageReplaced(page_);
  old->deleteLater();
  last_token_.clear();
  // The old page's script answers are dropped; a question left open there
  // must not hold back the new page's.
  request_in_flight_ = false;
  request_timeout_.stop();
  renderer_silent_ = false;
  replace_page_ = false;
}

void WebPageHost::Navigate(const std::string& address) {
  const QUrl url(FromGbk(address), QUrl::TolerantMode);
  if (!url.isValid() || url.isEmpty()) throw Error("Invalid URL: " + address);
  if (recycle_after_ > 0 && loads_on_page_ >= recycle_after_) ReplacePage();
  // A renderer that stopped answering (a script looping for ever) would hold
  // this load as well.
  if (renderer_silent_ || replace_page_) ReplacePage();
  restarted_ = false;
  refused_.clear();
  StartLoad(url);
}

void WebPageHost::StartLoad(const QUrl& url) {
  const quint64 generation = ++generation_;
  stale_token_ = snapshot_ ? snapshot_->token : last_token_;
  snapshot_.reset();
  requested_ = url;
  started_ = false;
  finished_ = false;
  final_snapshot_ = false;
  await_ready_ = false;
  http_status_ = 0;
  gate_open_ = false;
  completion_timer_.stop();
  UpdateFilter();
  // Posted before load(): everything queued ahead of it belongs to the
  // previous load.
  QMetaObject::invokeMethod(
      this,
      [this, generation] {
        if (generation == generation_) gate_open_ = true;
      },
      Qt::QueuedConnection);
  page_->load(url);
  ++loads_on_page_;
  refresh_timer_.start();
}

void WebPageHost::OnScriptTimeout() {
  request_in_flight_ = false;
  // Busy with an endless script, most likely: the next Navigate and
  // StopLoading do not wait on this renderer.
  renderer_silent_ = true;
  // The awaited page has not even committed: the renderer is held by the
  // last page's script and would hold this load for ever. Started over once
  // on a fresh page. A page that hangs its own renderer after committing is
  // left to the crawl's wait limit (StopLoading).
  auto* page = static_cast<CrawlPage*>(page_);
  if (page && !page->Committed() && !final_snapshot_ && !snapshot_ && !restarted_ &&
      !requested_.isEmpty()) {
    restarted_ = true;
    ReplacePage();
    StartLoad(requested_);
  }
}

void WebPageHost::StopLoading() {
  if (!page_) return;
  refresh_timer_.stop();
  completion_timer_.stop();
  // Late signals and answers of the page given up must not count for it.
  ++generation_;
  started_ = false;
  if (renderer_silent_) {
    ReplacePage();
  } else {
    page_->triggerAction(QWebEnginePage::Stop);
  }
}

void WebPageHost::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
  if (!gate_open_) return;
  // During a crawl only the crawl's own load counts. The page's attempts to
  // move itself on are refused (CrawlPage), but the engine may still report
  // their start and end; they must neither restart the wait nor end it.
  const bool crawling = Crawling();
  if (crawling && refused_.contains(info.url())) {
    // The engine may end the crawl's own load with the refused one's report
    // and send none of its own: the document is complete once it says so.
    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus && started_ && !finished_) {
      finished_ = true;
      await_ready_ = true;
      refresh_timer_.start();
    }
    return;
  }
  if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
    if (crawling && started_) return;
    // Ours, or one the user started in the page (a link, a login form).
    started_ = true;
    finished_ = false;
    final_snapshot_ = false;
    await_ready_ = false;
    http_status_ = 0;
    UpdateFilter();
    completion_timer_.stop();
    refresh_timer_.start();
    return;
  }
  if (!started_) return;  // the end of a load begun before this generation
  if (crawling && finished_) return;
  // Succeeded, failed (an HTTP error page with a body included) or stopped:
  // the document is complete either way. The mark is set once a snapshot
  // taken after this point is in, so a reader never sees half a page.
  finished_ = true;
  if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
    http_status_ = info.errorCode();
  } else if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
    http_status_ = 200;
  }
  completion_timer_.start();
  if (!request_in_flight_) RequestSnapshot();
  refresh_timer_.start();
}

void WebPageHost::FailCutShort() {
  // The engine stops parsing a document that starts to leave: what it holds
  // is part of a page. It counts as failed, like a document without a body,
  // rather than give a row of half a page.
  ++generation_;  // its snapshots still on the way are not this document
  finished_ = true;
  snapshot_ = Snapshot{QString(), requested_.toString(), std::nullopt, std::nullopt};
  MarkComplete();
  emit snapshotTaken();
}

void WebPageHost::MarkComplete() {
  final_snapshot_ = true;
  refresh_timer_.stop();
  completion_timer_.stop();
  document_complete_ = true;
  emit documentCompleted();
}

void WebPageHost::CompleteWithoutScript() {
  if (!finished_ || final_snapshot_ || !page_) return;
  if (!snapshot_)
    snapshot_ = Snapshot{QString(), page_->url().toString(), std::nullopt, std::nullopt};
  MarkComplete();
  emit snapshotTaken();
}

void WebPageHost::OnRefresh() {
  if (finished_ && final_snapshot_) {
    refresh_timer_.stop();
    return;
  }
  if (!request_in_flight_) RequestSnapshot();
}

void WebPageHost::RequestSnapshot() {
  if (!page_) return;
  request_in_flight_ = true;
  request_timeout_.start();
  const quint64 generation = generation_;
  const quint64 request = ++request_;
  const bool after_finish = finished_;
  QPointer<WebPageHost> self(this);
  QPointer<QWebEnginePage> page(page_);
  const QString script =
      kSnapshotScript.arg(QString::number(layout_node_limit_), QString::number(layout_text_limit_),
                          QString::number(kLargeFrameCount),
                          Crawling() ? QStringLiteral("true") : QStringLiteral("false"),
                          QString::number(kWalkNodeLimit));
  page_->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                       [self, page, generation, request, after_finish](const QVariant& result) {
                         // The answer may come while the page or the host is
                         // going away, or after the page was replaced.
                         if (!self || !page || page.data() != self->page_) return;
                         self->OnSnapshot(generation, request, after_finish, result);
                       });
}

void WebPageHost::OnSnapshot(quint64 generation, quint64 request, bool after_finish,
                             const QVariant& result) {
  if (request == request_) {
    request_in_flight_ = false;
    request_timeout_.stop();
  }
  renderer_silent_ = false;
  if (generation != generation_) return;
  const QVariantMap map = result.toMap();
  const QString token = map.value(QStringLiteral("token")).toString();
  const QString href = map.value(QStringLiteral("href")).toString();
  if (token.isEmpty()) return;  // the script did not run in a document
  // Still the document that was shown when the navigation began.
  if (!stale_token_.isEmpty() && token == stale_token_) return;
  if (href == QLatin1String("about:blank") && requested_ != QUrl(QStringLiteral("about:blank"))) {
    return;
  }
  stale_token_.clear();

  Snapshot snapshot{token, href, std::nullopt, std::nullopt};
  const QVariant text = map.value(QStringLiteral("text"));
  if (IsText(text)) {
    // Pages lay labels out with &nbsp;, which GBK lacks: as "?" bytes a label
    // like "电&nbsp;&nbsp;话：" would never match the reader's.
    QString body = text.toString();
    body.replace(QChar(0x00A0), QLatin1Char(' '));
    snapshot.body = ToGbk(body);
  }
  const QVariant links = map.value(QStringLiteral("links"));
  if (links.typeId() == QMetaType::QVariantList) {
    std::vector<std::string> addresses;
    const QVariantList list = links.toList();
    addresses.reserve(static_cast<std::size_t>(list.size()));
    for (const QVariant& link : list) addresses.push_back(ToGbk(link.toString()));
    snapshot.links = std::move(addresses);
  }
  snapshot_ = std::move(snapshot);
  last_token_ = token;
  if (map.value(QStringLiteral("large")).toBool() && Crawling()) {
    // The renderer's memory grows with every further megabyte parsed, and
    // the readers need only the top: the load ends here, and the renderer
    // that holds the large document is let go before the next load.
    replace_page_ = true;
    if (!finished_) page_->triggerAction(QWebEnginePage::Stop);
  }
  const bool ready =
      !await_ready_ || map.value(QStringLiteral("ready")).toString() == QLatin1String("complete");
  if (after_finish && finished_ && ready) MarkComplete();
  emit snapshotTaken();
  // An answer to a question asked before the load finished: ask once more
  // for the finished document.
  if (finished_ && !final_snapshot_ && !request_in_flight_) RequestSnapshot();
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
