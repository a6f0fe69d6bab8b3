// The WebEngine page host against a local HTTP server serving GBK pages, as
// the portals do: body text and links come back as the page has them, in GBK;
// an HTTP error page with a body still completes, with its status; a stale
// load never answers for the next page; a refused connection does not leave
// the crawl waiting. During a crawl, hostile pages neither stop it nor put
// another document under the navigated address, and a renderer hung by a
// page's script does not hold the next page.
#include "browser/web_page_host.h"

#include <httplib.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "browser/browser_profile.h"
#include "browser/engine_start.h"
#include "browser/gbk_qt.h"
#include "io/error.h"
#include "text/gbk_text.h"

using quorvana::browser::ToGbk;
using quorvana::browser::WebPageHost;

namespace {

constexpr int kLoadTimeoutMs = 60000;

std::string Page(const QString& body) {
  return ToGbk(QStringLiteral(u"<html><head><title>页</title></head><body>") + body +
               QStringLiteral("</body></html>"));
}

// A GBK site on 127.0.0.1, served from its own thread.
class LocalSite {
 public:
  LocalSite() {
    server_.Get("/list.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          Page(QStringLiteral(u"<div>公司名称：深圳机械有限公司</div>"
                              u"<div>联系人：张先生</div>"
                              u"<div><a href=\"/contact/1.html\">联系方式</a></div>"
                              u"<div><a href=\"http://other.example.com/x?a=1\">外部</a></div>")),
          "text/html; charset=gbk");
    });
    server_.Get("/missing.html", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content(Page(QStringLiteral(u"<div>页面不存在</div>")), "text/html; charset=gbk");
    });
    server_.Get("/slow.html", [this](const httplib::Request&, httplib::Response& res) {
      ++slow_started_;
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content(Page(QStringLiteral(u"<div>慢页面</div>")), "text/html; charset=gbk");
      ++slow_answered_;
    });
    // Label blanks laid out as no-break spaces, as portals often do.
    server_.Get("/nbsp.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Page(QStringLiteral(u"<div>电&nbsp;&nbsp;话：0755-1&nbsp;</div>")),
                      "text/html; charset=gbk");
    });
    server_.Get("/fast.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Page(QStringLiteral(u"<div>快页面</div>")), "text/html; charset=gbk");
    });
    // Pages that try to take the crawl elsewhere or hold it; /other.html is
    // where they would send it.
    server_.Get("/other.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Page(QStringLiteral(u"<div>别的公司</div>")), "text/html; charset=gbk");
    });
    server_.Get("/redirect.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/fast.html");
    });
    Script("/alert.html", u"<div>提示页</div><script>alert('x');</script><div>之后</div>");
    Script("/confirm.html",
           u"<div id=a>确认页</div><script>document.getElementById('a').textContent ="
           u" confirm('x') ? 'yes' : 'no';</script>");
    Script("/prompt.html",
           u"<div id=a>输入页</div><script>document.getElementById('a').textContent ="
           u" String(prompt('x', 'd'));</script>");
    Script("/popup.html", u"<div>弹窗页</div><script>window.open('/other.html');</script>");
    Script("/refresh.html",
           u"<div>刷新页</div><script>window.addEventListener('load', function () {"
           u" var m = document.createElement('meta'); m.httpEquiv = 'refresh';"
           u" m.content = '0;url=/other.html'; document.head.appendChild(m); });</script>");
    Script("/moves.html",
           u"<div>跳转页</div><script>location.href = '/other.html';</script>"
           u"<div>之后</div>");
    // The title tells the test that the loop has begun.
    Script("/loop_after_load.html",
           u"<div>死循环</div><script>window.addEventListener('load', function () {"
           u" setTimeout(function () { document.title = 'looping'; while (true) {} }, 200);"
           u" });</script>");
    Script("/loop_parse.html", u"<script>while (true) {}</script><div>死循环</div>");
    Script("/frames.html",
           u"<div>框架页</div><iframe src=\"/other.html\"></iframe><img src=\"/pic.png\">");
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LocalSite() {
    server_.stop();
    thread_.join();
  }
  std::string Url(const char* path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Every request for the slow page that reached the server was answered.
  bool SlowPagesAnswered() const { return slow_answered_ == slow_started_; }

 private:
  void Script(const char* path, const char16_t* body) {
    const std::string page = Page(QString::fromUtf16(body));
    server_.Get(path, [page](const httplib::Request&, httplib::Response& res) {
      res.set_content(page, "text/html; charset=gbk");
    });
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<int> slow_started_ = 0;
  std::atomic<int> slow_answered_ = 0;
};

std::string Gbk(const char16_t* text) { return ToGbk(QString::fromUtf16(text)); }

}  // namespace

class WebPageHostTest final : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    profile_ = new QWebEngineProfile(this);  // off the record: tests leave no files
  }

  void cleanupTestCase() { host_.reset(); }

  void init() { host_ = std::make_unique<WebPageHost>(profile_); }
  void cleanup() { host_.reset(); }

  void bodyTextAndLinksComeBackInGbk() {
    QVERIFY(!host_->HasDocument());
    QVERIFY_THROWS_EXCEPTION(quorvana::Error, host_->BodyText());
    host_->ClearDocumentComplete();
    host_->Navigate(site_.Url("/list.html"));
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    QVERIFY(host_->HasDocument());

    quorvana::text::PageLines lines(host_->BodyText());
    QCOMPARE(lines.Count(), 4);
    QCOMPARE(lines.Line(0), Gbk(u"公司名称：深圳机械有限公司"));
    QCOMPARE(lines.Line(1), Gbk(u"联系人：张先生"));
    QCOMPARE(lines.Line(2), Gbk(u"联系方式"));

    QCOMPARE(host_->LinkCount(), 2);
    QCOMPARE(host_->LinkAt(0), site_.Url("/contact/1.html"));  // resolved against the page
    QCOMPARE(host_->LinkAt(1), std::string("http://other.example.com/x?a=1"));
    QVERIFY_THROWS_EXCEPTION(quorvana::Error, host_->LinkAt(2));
  }

  void noBreakSpacesReachTheReadersAsBlanks() {
    host_->ClearDocumentComplete();
    host_->Navigate(site_.Url("/nbsp.html"));
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    quorvana::text::PageLines lines(host_->BodyText());
    // GBK has no no-break space: unconverted, the label would read "电??话：".
    QCOMPARE(lines.Line(0), Gbk(u"电  话：0755-1 "));
  }

  void httpErrorPageWithBodyCompletes() {
    host_->Navigate(site_.Url("/missing.html"));
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    QCOMPARE(host_->BodyText(), Gbk(u"页面不存在"));
    QCOMPARE(host_->LinkCount(), 0);
    QCOMPARE(host_->HttpStatus(), 404);

    host_->ClearDocumentComplete();
    host_->Navigate(site_.Url("/fast.html"));
    QCOMPARE(host_->HttpStatus(), 0);  // not yet known
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    QCOMPARE(host_->HttpStatus(), 200);
  }

  // During a crawl the document read is always the one navigated to: its
  // script's dialogs, popups and moves elsewhere are refused and reported. A
  // move while the page still loads cuts its document short: that page
  // counts as failed, a document without body (no text: the reader's error).
  void hostilePageDuringACrawl_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("report");
    auto row = [](const char* name, const char* path, const char16_t* text, const char* report) {
      QTest::newRow(name) << QString::fromLatin1(path) << QString::fromUtf16(text)
                          << QString::fromLatin1(report);
    };
    row("alert", "/alert.html", u"提示页\n之后", "alert \"x\"");
    row("confirm", "/confirm.html", u"no", "confirm \"x\"");
    row("prompt", "/prompt.html", u"null", "prompt \"x\"");
    row("popup", "/popup.html", u"弹窗页", "popup refused");
    row("meta refresh after load", "/refresh.html", u"刷新页", "navigation to");
    row("location change while parsing", "/moves.html", u"", "navigation to");
  }
  void hostilePageDuringACrawl() {
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(QString, report);
    host_->SetCrawlActive([] { return true; });
    QStringList reports;
    connect(host_.get(), &WebPageHost::pageScriptRefused, this,
            [&reports](const QString& what) { reports.append(what); });
    const std::string url = site_.Url(path.toUtf8().constData());
    host_->Navigate(url);
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    // Refused when tried: once reported, the refresh or move cannot land.
    QTRY_VERIFY_WITH_TIMEOUT(!reports.isEmpty(), kLoadTimeoutMs);
    QVERIFY2(reports.first().startsWith(report), qPrintable(reports.first()));
    if (text.isEmpty()) {
      QVERIFY_THROWS_EXCEPTION(quorvana::Error, host_->BodyText());
      QVERIFY_THROWS_EXCEPTION(quorvana::Error, host_->LinkCount());
    } else {
      QCOMPARE(host_->BodyText(), ToGbk(text));
    }
    QCOMPARE(host_->SnapshotAddress(), QString::fromStdString(url));
    QCOMPARE(host_->page()->url().toString(), QString::fromStdString(url));
  }

  // The server's redirect is followed during a crawl: the document it leads
  // to is the one navigated to.
  void serverRedirectIsFollowedDuringACrawl() {
    host_->SetCrawlActive([] { return true; });
    host_->Navigate(site_.Url("/redirect.html"));
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    QCOMPARE(host_->BodyText(), Gbk(u"快页面"));
    QCOMPARE(host_->HttpStatus(), 200);
  }

  // Outside a crawl (the login page) a page may move on as in a browser.
  void pageMovesOnOutsideACrawl() {
    host_->Navigate(site_.Url("/moves.html"));
    QTRY_COMPARE_WITH_TIMEOUT(host_->page()->url().toString(),
                              QString::fromStdString(site_.Url("/other.html")), kLoadTimeoutMs);
  }

  // A script looping for ever after the load hangs the renderer that the
  // next page of the same site would use; that page still comes (how soon is
  // page_host_bench's figure).
  void pageAfterARendererHungAfterItsLoadLoads() {
    host_->SetCrawlActive([] { return true; });
    host_->Navigate(site_.Url("/loop_after_load.html"));
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    QCOMPARE(host_->BodyText(), Gbk(u"死循环"));
    QTRY_COMPARE_WITH_TIMEOUT(host_->page()->title(), QStringLiteral("looping"), kLoadTimeoutMs);
    host_->ClearDocumentComplete();
    host_->Navigate(site_.Url("/fast.html"));
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    QCOMPARE(host_->BodyText(), Gbk(u"快页面"));
  }

  // A page whose script loops while it is parsed never completes and gives
  // no text (a snapshot taken before the loop began holds no body); once the
  // crawl gives it up, its renderer is let go rather than waited on, and the
  // next page loads.
  void pageHungWhileParsingIsGivenUp() {
    host_->SetCrawlActive([] { return true; });
    QSignalSpy timed_out(host_.get(), &WebPageHost::scriptTimedOut);
    QSignalSpy replaced(host_.get(), &WebPageHost::pageReplaced);
    host_->Navigate(site_.Url("/loop_parse.html"));
    // The host has asked the page for its document and given up waiting.
    QVERIFY(timed_out.wait(kLoadTimeoutMs));
    QVERIFY(!host_->IsDocumentComplete());
    QVERIFY_THROWS_EXCEPTION(quorvana::Error, host_->BodyText());
    const auto replaced_before = replaced.count();
    host_->StopLoading();
    QCOMPARE(replaced.count(), replaced_before + 1);
    host_->ClearDocumentComplete();
    host_->Navigate(site_.Url("/fast.html"));
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    QCOMPARE(host_->BodyText(), Gbk(u"快页面"));
  }

  void crawlLoadsTextOnlyUnlessToldOtherwise() {
    for (bool everything : {false, true}) {
      init();
      host_->SetCrawlActive([] { return true; });
      host_->SetLoadEverything(everything);
      host_->ClearDocumentComplete();
      host_->Navigate(site_.Url("/frames.html"));
      QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
      QCOMPARE(host_->filter().Blocked() > 0, !everything);
    }
  }

  void aStaleLoadNeverAnswersForTheNextPage() {
    host_->Navigate(site_.Url("/fast.html"));
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    // The crawl clears the mark, then sends the browser on: until the slow
    // page is in, nothing may answer with the fast page's text.
    host_->ClearDocumentComplete();
    // Every snapshot is a moment something could answer: while the slow page
    // streams in, its document may have no body yet, which is an answer too;
    // only the fast page's text would be wrong.
    int fast_answers = 0;
    const auto check = connect(host_.get(), &WebPageHost::snapshotTaken, this, [&] {
      try {
        if (host_->HasDocument() && host_->BodyText().find(Gbk(u"快页面")) != std::string::npos) {
          ++fast_answers;
        }
      } catch (const quorvana::Error&) {
      }
    });
    host_->Navigate(site_.Url("/slow.html"));
    QVERIFY(!host_->HasDocument());
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    disconnect(check);
    QCOMPARE(fast_answers, 0);
    QCOMPARE(host_->BodyText(), Gbk(u"慢页面"));

    // Two navigations in a row: only the second one's page counts.
    host_->ClearDocumentComplete();
    QSignalSpy snapshots(host_.get(), &WebPageHost::snapshotTaken);
    host_->Navigate(site_.Url("/slow.html"));
    host_->Navigate(site_.Url("/list.html"));
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    QCOMPARE(host_->LinkCount(), 2);
    // The abandoned slow page must not come back once the server has made its
    // answer and the engine has had a turn after it.
    QTRY_VERIFY_WITH_TIMEOUT(site_.SlowPagesAnswered(), kLoadTimeoutMs);
    const auto snapshots_then = snapshots.count();
    RoundTripThroughThePage();
    QCOMPARE(snapshots.count(), snapshots_then);
    QCOMPARE(host_->LinkCount(), 2);
  }

  void refusedConnectionStillEndsTheWait() {
    // A port nobody listens on: the browser shows its error page.
    host_->Navigate("http://127.0.0.1:9/nothing.html");
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    QVERIFY(host_->HasDocument());
  }

  void pageIsReplacedAfterManyLoadsAndKeepsWorking() {
    host_->SetRecycleAfter(2);
    QWebEnginePage* first = host_->page();
    // A window's view follows the replacement through this signal.
    std::vector<QWebEnginePage*> replacements;
    connect(host_.get(), &WebPageHost::pageReplaced, this,
            [&replacements](QWebEnginePage* page) { replacements.push_back(page); });
    for (const char* path : {"/fast.html", "/missing.html", "/list.html"}) {
      host_->ClearDocumentComplete();
      host_->Navigate(site_.Url(path));
      QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    }
    QVERIFY(host_->page() != first);
    QCOMPARE(replacements, std::vector<QWebEnginePage*>{host_->page()});
    QCOMPARE(host_->LinkCount(), 2);
  }

  // The crawl never goes back: pages left behind are not kept in the page's
  // history (the engine would keep their entries, and may keep the documents
  // themselves for going back), so a long crawl holds only the last ones.
  void pagesLeftBehindAreNotKept() {
    for (const char* path : {"/fast.html", "/list.html", "/nbsp.html", "/missing.html"}) {
      host_->ClearDocumentComplete();
      host_->Navigate(site_.Url(path));
      QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    }
    QVERIFY2(host_->page()->history()->count() <= 2,
             qPrintable(QString::number(host_->page()->history()->count())));
    QVERIFY(!host_->page()->history()->canGoBack() ||
            host_->page()->history()->backItem().url() ==
                QUrl(QString::fromStdString(site_.Url("/nbsp.html"))));
    QCOMPARE(host_->BodyText(), Gbk(u"页面不存在"));
  }

  void refusesAnAddressThatIsNoUrl() {
    QVERIFY_THROWS_EXCEPTION(quorvana::Error, host_->Navigate(""));
  }

  // The crawl waits for a refused address as for a page that never comes;
  // the page before it must not answer in its place, now or when a late
  // snapshot of it comes in.
  void aRefusedAddressLeavesNoDocumentBehind() {
    host_->Navigate(site_.Url("/list.html"));
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    host_->ClearDocumentComplete();
    QSignalSpy snapshots(host_.get(), &WebPageHost::snapshotTaken);
    QVERIFY_THROWS_EXCEPTION(quorvana::Error, host_->Navigate("http://bad host.example/1.html"));
    QVERIFY(!host_->HasDocument());
    // A snapshot asked for before is answered before this script is.
    RoundTripThroughThePage();
    QCOMPARE(snapshots.count(), 0);
    QVERIFY(!host_->HasDocument());
    QVERIFY(!host_->IsDocumentComplete());
    QCOMPARE(host_->HttpStatus(), 0);

    host_->Navigate(site_.Url("/fast.html"));
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    QCOMPARE(host_->BodyText(), Gbk(u"快页面"));
  }

 private:
  // Runs a script in the page and waits for its answer: answers to scripts
  // asked for before it, and the page's earlier reports, are in by then.
  void RoundTripThroughThePage() {
    // Shared: a page torn down after a failed wait still answers the script.
    const auto answered = std::make_shared<bool>(false);
    host_->page()->runJavaScript(QStringLiteral("0"),
                                 [answered](const QVariant&) { *answered = true; });
    QTRY_VERIFY_WITH_TIMEOUT(*answered, kLoadTimeoutMs);
  }

  LocalSite site_;
  QWebEngineProfile* profile_ = nullptr;
  std::unique_ptr<WebPageHost> host_;
};

int main(int argc, char* argv[]) {
  quorvana::browser::PrepareEngineStart();
  QGuiApplication app(argc, argv);
  WebPageHostTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "web_page_host_test.moc"
