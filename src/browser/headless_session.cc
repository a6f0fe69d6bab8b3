#include "browser/headless_session.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <cerrno>
#include <exception>

#include "browser/browser_profile.h"
#include "browser/browser_proxy.h"
#include "browser/login_cookies.h"
#include "browser/web_page_host.h"
#include "io/error.h"

namespace quorvana::browser {

// SIGINT and SIGTERM into the event loop through a self-pipe: the handler
// only writes the signal's number, the loop does the rest.
class HeadlessSession::StopSignals final {
 public:
  StopSignals() {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) ThrowIoError(errno);
    write_end_ = pipe_[1];
    struct sigaction action {};
    action.sa_handler = &StopSignals::OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &old_int_);
    ::sigaction(SIGTERM, &action, &old_term_);
  }
  ~StopSignals() {
    ::sigaction(SIGINT, &old_int_, nullptr);
    ::sigaction(SIGTERM, &old_term_, nullptr);
    write_end_ = -1;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  int read_end() const { return pipe_[0]; }
  // The signals that arrived since the last call, in order.
  std::string Take() {
    std::string got;
    char buffer[16];
    ssize_t n;
    while ((n = ::read(pipe_[0], buffer, sizeof buffer)) > 0) got.append(buffer, n);
    return got;
  }

 private:
  static void OnSignal(int signal_number) {
    const int saved = errno;
    const char byte = static_cast<char>(signal_number);
    if (write_end_ >= 0) {
      ssize_t ignored = ::write(write_end_, &byte, 1);  // a full pipe has enough
      (void)ignored;
    }
    errno = saved;
  }

  static inline volatile sig_atomic_t write_end_ = -1;
  int pipe_[2] = {-1, -1};
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
};

HeadlessSession::HeadlessSession(const QString& application_name, const std::string& data_folder,
                                 const std::optional<ProxyAddress>& proxy) {
  // No window: offscreen, unless the user chose a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // QGuiApplication keeps references to these for its whole life.
  static int argc = 1;
  static QByteArray name = application_name.toLocal8Bit();
  static char* argv[] = {name.data(), nullptr};
  app_ = std::make_unique<QGuiApplication>(argc, argv);
  QGuiApplication::setApplicationName(application_name);
  // The engine's start-up report is noise on a progress stream; the user's
  // QT_LOGGING_RULES still win.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));

  stop_signals_ = std::make_unique<StopSignals>();
  notifier_ = std::make_unique<QSocketNotifier>(stop_signals_->read_end(), QSocketNotifier::Read);
  // Before the profile: the engine takes its proxy when it starts.
  UseBrowserProxy(proxy);
  profile_.reset(CreateBrowserProfile(data_folder));
  // A login the window kept before a crash counts here too.
  try {
    RestoreKeptCookies(profile_.get(), KeptCookiesPath(data_folder));
  } catch (const std::exception&) {
    // Unreadable: the crawl goes on with the cookies the engine kept.
  }
  page_host_ = std::make_unique<WebPageHost>(profile_.get());
  if (proxy) {
    AnswerProxyLogins(page_host_->page(), *proxy);
    QObject::connect(page_host_.get(), &WebPageHost::pageReplaced, page_host_.get(),
                     [proxy = *proxy](QWebEnginePage* page) { AnswerProxyLogins(page, proxy); });
  }
}

HeadlessSession::~HeadlessSession() {
  page_host_.reset();
  profile_.reset();
  notifier_.reset();
  stop_signals_.reset();
  app_.reset();
}

int HeadlessSession::Run(std::function<void()> start, std::function<void(bool at_once)> stop) {
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, app_.get(), [this, stop] {
    for (char got : stop_signals_->Take()) {
      if (signal_number_ != 0) {
        stop(true);
        QCoreApplication::exit(kExitSignalBase + signal_number_);
        return;
      }
      signal_number_ = static_cast<unsigned char>(got);
      stop(false);
    }
  });
  // The browser's processes start with its first page. A blank page first
  // keeps that start-up out of the first page's time, so the first pace gap
  // is a pace like the others.
  auto start_once = [this, start] {
    if (started_) return;
    started_ = true;
    start();
  };
  QObject::connect(page_host_.get(), &WebPageHost::documentCompleted, page_host_.get(), start_once,
                   Qt::QueuedConnection);
  QTimer::singleShot(kWarmUpLimitMs, page_host_.get(), start_once);
  page_host_->Navigate("about:blank");
  return QCoreApplication::exec();
}

void HeadlessSession::Finish(bool finished) {
  QCoreApplication::exit(finished ? (signal_number_ ? kExitSignalBase + signal_number_ : kExitOk)
                                  : kExitFailure);
}

}  // namespace quorvana::browser
