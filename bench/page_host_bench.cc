// The page host after a page's script hangs its renderer, through the real
// browser engine against a local site: how long the next page takes to load
//   - after a script that loops for ever once its page has loaded (the next
//     page's renderer is held until the host gives up on it);
//   - after a page whose script loops while it is parsed, given up by the
//     crawl (StopLoading) once the host found its renderer silent.
// Each is measured from Navigate to the document complete, best of 3.
// Aims: under 10 s and under 5 s; the crawl's wait per page is longer.
#include <httplib.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "browser/engine_start.h"
#include "browser/web_page_host.h"

using quorvana::browser::WebPageHost;

namespace {

constexpr int kLoadTimeoutMs = 60000;

class Site {
 public:
  Site() {
    Serve("/fast.html", "<div>fast</div>");
    Serve("/loop_after_load.html",
          "<div>loop</div><script>window.addEventListener('load', function () {"
          " setTimeout(function () { document.title = 'looping'; while (true) {} }, 200);"
          " });</script>");
    Serve("/loop_parse.html", "<script>while (true) {}</script><div>loop</div>");
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~Site() {
    server_.stop();
    thread_.join();
  }
  std::string Url(const char* path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void Serve(const char* path, std::string body) {
    server_.Get(path, [body](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><head><title>p</title></head><body>" + body + "</body></html>",
                      "text/html");
    });
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Milliseconds from Navigate to the document complete; -1 when it did not come.
qint64 TimeToComplete(WebPageHost& host, const std::string& url) {
  host.ClearDocumentComplete();
  QElapsedTimer clock;
  clock.start();
  host.Navigate(url);
  if (!QTest::qWaitFor([&host] { return host.IsDocumentComplete(); }, kLoadTimeoutMs)) return -1;
  return clock.elapsed();
}

qint64 AfterLoopAfterLoad(QWebEngineProfile* profile, const Site& site) {
  WebPageHost host(profile);
  host.SetCrawlActive([] { return true; });
  if (TimeToComplete(host, site.Url("/loop_after_load.html")) < 0) return -1;
  if (!QTest::qWaitFor([&host] { return host.page()->title() == QStringLiteral("looping"); },
                       kLoadTimeoutMs)) {
    return -1;
  }
  return TimeToComplete(host, site.Url("/fast.html"));
}

qint64 AfterLoopWhileParsing(QWebEngineProfile* profile, const Site& site) {
  WebPageHost host(profile);
  host.SetCrawlActive([] { return true; });
  QSignalSpy timed_out(&host, &WebPageHost::scriptTimedOut);
  host.Navigate(site.Url("/loop_parse.html"));
  if (!timed_out.wait(kLoadTimeoutMs)) return -1;
  host.StopLoading();
  return TimeToComplete(host, site.Url("/fast.html"));
}

void Report(const char* what, qint64 (*measure)(QWebEngineProfile*, const Site&),
            QWebEngineProfile* profile, const Site& site) {
  qint64 best = -1;
  for (int run = 0; run < 3; ++run) {
    const qint64 ms = measure(profile, site);
    if (ms >= 0 && (best < 0 || ms < best)) best = ms;
  }
  if (best < 0) {
    std::printf("%-44s did not load within %d ms\n", what, kLoadTimeoutMs);
  } else {
    std::printf("%-44s %6lld ms\n", what, static_cast<long long>(best));
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  quorvana::browser::PrepareEngineStart();
  QGuiApplication app(argc, argv);
  const Site site;
  auto* profile = new QWebEngineProfile(&app);
  Report("next page after a loop after the load", AfterLoopAfterLoad, profile, site);
  Report("next page after a loop while parsing", AfterLoopWhileParsing, profile, site);
  return 0;
}
