// The WebEngine page host against a local HTTP server serving GBK pages, as
// the portals do: body text and links come back as the page has them, in GBK;
// an HTTP error page with a body still completes; a stale load never answers
// for the next page; a refused connection does not leave the crawl waiting.
#include "browser/web_page_host.h"

#include <httplib.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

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
    server_.Get("/slow.html", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content(Page(QStringLiteral(u"<div>慢页面</div>")), "text/html; charset=gbk");
    });
    // Label blanks laid out as no-break spaces, as portals often do.
    server_.Get("/nbsp.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Page(QStringLiteral(u"<div>电&nbsp;&nbsp;话：0755-1&nbsp;</div>")),
                      "text/html; charset=gbk");
    });
    server_.Get("/fast.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Page(QStringLiteral(u"<div>快页面</div>")), "text/html; charset=gbk");
    });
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

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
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
  }

  void aStaleLoadNeverAnswersForTheNextPage() {
    host_->Navigate(site_.Url("/fast.html"));
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    // The crawl clears the mark, then sends the browser on: until the slow
    // page is in, nothing may answer with the fast page's text.
    host_->ClearDocumentComplete();
    host_->Navigate(site_.Url("/slow.html"));
    QVERIFY(!host_->HasDocument());
    QElapsedTimer waited;
    waited.start();
    while (!host_->IsDocumentComplete() && waited.elapsed() < kLoadTimeoutMs) {
      // While the slow page streams in, its document may have no body yet:
      // that is an answer too; only the fast page's text would be wrong.
      std::string body;
      try {
        if (host_->HasDocument()) body = host_->BodyText();
      } catch (const quorvana::Error&) {
      }
      QCOMPARE(body.find(Gbk(u"快页面")), std::string::npos);
      QTest::qWait(20);
    }
    QVERIFY(host_->IsDocumentComplete());
    QCOMPARE(host_->BodyText(), Gbk(u"慢页面"));

    // Two navigations in a row: only the second one's page counts.
    host_->ClearDocumentComplete();
    host_->Navigate(site_.Url("/slow.html"));
    host_->Navigate(site_.Url("/list.html"));
    QTRY_VERIFY_WITH_TIMEOUT(host_->IsDocumentComplete(), kLoadTimeoutMs);
    QCOMPARE(host_->LinkCount(), 2);
    QTest::qWait(2000);  // the abandoned slow page must not come back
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

  void refusesAnAddressThatIsNoUrl() {
    QVERIFY_THROWS_EXCEPTION(quorvana::Error, host_->Navigate(""));
  }

 private:
  LocalSite site_;
  QWebEngineProfile* profile_ = nullptr;
  std::unique_ptr<WebPageHost> host_;
};

int main(int argc, char* argv[]) {
  // Chromium cannot start its sandbox as root.
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QGuiApplication app(argc, argv);
  WebPageHostTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "web_page_host_test.moc"
