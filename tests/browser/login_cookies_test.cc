// Logins kept past a crash: a cookie that a login page sets is in the kept
// file once that page has loaded, one set while on a login page is in it once
// the page leaves the login host, and a fresh profile gets them back. Real
// browser engine against a local site; the login host is 127.0.0.1, another
// host is "localhost" (the same site).
#include "browser/login_cookies.h"

#include <httplib.h>

#include <QGuiApplication>
#include <QNetworkCookie>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <memory>
#include <thread>

#include "browser/engine_start.h"
#include "browser/web_page_host.h"
#include "io/text_file.h"

using quorvana::browser::LoginCookieKeeper;
using quorvana::browser::WebPageHost;

namespace {

constexpr int kLoadTimeoutMs = 60000;

class LocalSite {
 public:
  LocalSite() {
    server_.Get("/login.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Set-Cookie", "member=m42; Path=/; Max-Age=86400");
      res.set_content("<html><body>login</body></html>", "text/html");
    });
    server_.Get("/echo.html", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("<html><body>" + req.get_header_value("Cookie") + "</body></html>",
                      "text/html");
    });
    server_.Get("/list.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><body>list</body></html>", "text/html");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LocalSite() {
    server_.stop();
    thread_.join();
  }
  std::string Url(const char* host, const char* path) const {
    return std::string("http://") + host + ":" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace

class LoginCookiesTest final : public QObject {
  Q_OBJECT

 private slots:
  void loginCookiesAreKeptAndComeBack() {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("kept-cookies.txt")).toStdString();
    auto* profile = new QWebEngineProfile(this);  // off the record: no files of its own
    {
      WebPageHost host(profile);
      LoginCookieKeeper keeper(profile, host, {QStringLiteral("127.0.0.1")}, path);
      QSignalSpy saved(&keeper, &LoginCookieKeeper::saved);

      // Saved once the login page has loaded.
      host.Navigate(site_.Url("127.0.0.1", "/login.html"));
      QTRY_VERIFY_WITH_TIMEOUT(host.IsDocumentComplete(), kLoadTimeoutMs);
      QTRY_VERIFY(quorvana::io::FileExists(path) &&
                  quorvana::io::ReadWholeFile(path).find("member=m42") != std::string::npos);

      // A cookie the login page sets later is saved when the page leaves.
      QSignalSpy cookies(profile->cookieStore(), &QWebEngineCookieStore::cookieAdded);
      const auto session_stored = [&cookies] {
        for (const QList<QVariant>& arguments : cookies) {
          if (arguments.at(0).value<QNetworkCookie>().name() == "session") return true;
        }
        return false;
      };
      host.page()->runJavaScript(
          QStringLiteral("document.cookie = 'session=s7; path=/; max-age=600'"));
      QTRY_VERIFY(host.page()->url().host() == QStringLiteral("127.0.0.1"));
      // The keeper, connected first, has seen the cookie by then.
      QTRY_VERIFY_WITH_TIMEOUT(session_stored(), kLoadTimeoutMs);
      const int before = saved.count();
      host.ClearDocumentComplete();
      host.Navigate(site_.Url("localhost", "/list.html"));
      QTRY_VERIFY_WITH_TIMEOUT(host.IsDocumentComplete(), kLoadTimeoutMs);
      QTRY_VERIFY(saved.count() > before);
      QVERIFY(quorvana::io::ReadWholeFile(path).find("session=s7") != std::string::npos);

      // Pages of other hosts save nothing more.
      const int after_leaving = saved.count();
      host.ClearDocumentComplete();
      host.Navigate(site_.Url("localhost", "/list.html?2"));
      QTRY_VERIFY_WITH_TIMEOUT(host.IsDocumentComplete(), kLoadTimeoutMs);
      QCOMPARE(saved.count(), after_leaving);
    }

    // A fresh profile, as after a crash that lost the engine's own cookie
    // file: the kept cookies go with the next request to the login host.
    auto* fresh = new QWebEngineProfile(this);
    WebPageHost fresh_host(fresh);
    QCOMPARE(quorvana::browser::RestoreKeptCookies(fresh, path), 2);
    fresh_host.Navigate(site_.Url("127.0.0.1", "/echo.html"));
    QTRY_VERIFY_WITH_TIMEOUT(fresh_host.IsDocumentComplete(), kLoadTimeoutMs);
    const std::string sent = fresh_host.BodyText();
    QVERIFY2(sent.find("member=m42") != std::string::npos, sent.c_str());
    QVERIFY2(sent.find("session=s7") != std::string::npos, sent.c_str());
  }

 private:
  LocalSite site_;
};

int main(int argc, char* argv[]) {
  quorvana::browser::PrepareEngineStart();
  QGuiApplication app(argc, argv);
  LoginCookiesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "login_cookies_test.moc"
