#include "gui/application.h"

#include <unistd.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <memory>
#include <optional>

#include "browser/browser_profile.h"
#include "browser/browser_proxy.h"
#include "browser/gbk_qt.h"
#include "browser/login_cookies.h"
#include "browser/web_page_host.h"
#include "crawl/crawl_controller.h"
#include "gui/about/about_box.h"
#include "gui/about/maker_commands.h"
#include "gui/about/url_opener.h"
#include "gui/command_guard.h"
#include "gui/directory_window.h"
#include "gui/exports/export_commands.h"
#include "gui/main_window.h"
#include "gui/maker_info.h"
#include "gui/page_view.h"
#include "gui/tools/fax_tidier_window.h"
#include "gui/tools/field_converter_window.h"
#include "gui/tray/program_icon.h"
#include "gui/tray/system_tray_icon_port.h"
#include "gui/tray/tray_controller.h"
#include "io/data_folder_lock.h"
#include "io/error.h"
#include "portals/portal_profile.h"
#include "portals/portal_registry.h"
#include "results/list_export.h"
#include "session/crawl_log.h"
#include "session/crawl_session.h"
#include "settings/crawl_options.h"
#include "settings/data_folder.h"
#include "settings/proxy_address.h"
#include "text/encoding.h"

namespace quorvana::gui {

using browser::CreateBrowserProfile;
using browser::WebPageHost;

namespace {

// The hosts of the portals' login pages.
QSet<QString> LoginHosts(const PortalHosts& hosts) {
  QSet<QString> result;
  for (const Portal* portal : Portals()) {
    result.insert(QUrl(browser::FromGbk(LoginAddress(*portal, hosts))).host());
  }
  result.remove(QString());
  return result;
}

// What a later start sends, and the answer of the window that came forward.
constexpr char kFrontRequest[] = "front\n";
constexpr char kFrontAnswer[] = "ok\n";

}  // namespace

DataFolderClaim::DataFolderClaim(const std::string& data_folder)
    : data_folder_(data_folder), lock_(std::make_unique<DataFolderLock>(data_folder)) {
  if (!lock_->held()) return;
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  const QString name = ServerName(data_folder);
  // Under the lock a socket of that name can only be one a killed window left.
  QLocalServer::removeServer(name);
  if (!server_->listen(name)) {
    // The window still works; a later start then says the folder is in use.
    server_.reset();
    return;
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        // A request is one short line; anything else is not ours.
        if (!socket->canReadLine()) {
          if (socket->bytesAvailable() > 64) socket->abort();
          return;
        }
        const QByteArray line = socket->readLine(64);
        if (line == kFrontRequest && bring_to_front_) bring_to_front_();
        socket->write(kFrontAnswer);
        socket->disconnectFromServer();
      });
    }
  });
}

DataFolderClaim::~DataFolderClaim() = default;

bool DataFolderClaim::held() const { return lock_->held(); }

void DataFolderClaim::OnLaterStart(std::function<void()> bring_to_front) {
  bring_to_front_ = std::move(bring_to_front);
}

bool DataFolderClaim::HandOver() const {
  const QString name = ServerName(data_folder_);
  // The holder may be a window still starting (lock taken, not yet
  // listening) or a crawl without a window; try for a while, bounded.
  QDeadlineTimer deadline(kHandOverLimitMs);
  while (!deadline.hasExpired()) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (socket.waitForConnected(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
      socket.write(kFrontRequest);
      if (!socket.waitForBytesWritten(1000)) return false;
      // The answer comes once the window's event loop runs; the request
      // stays in the socket until then, so a slow answer is no failure.
      socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
      return true;
    }
    QThread::msleep(100);
  }
  return false;
}

std::string DataFolderClaim::InUseMessage() const {
  return DataFolderInUseMessage(data_folder_, lock_->holder());
}

QString DataFolderClaim::ServerName(const std::string& data_folder) {
  const QString path = QString::fromLocal8Bit(data_folder.c_str());
  const QString real = QFileInfo(path).canonicalFilePath();
  const QByteArray hash =
      QCryptographicHash::hash((real.isEmpty() ? path : real).toUtf8(), QCryptographicHash::Sha256)
          .toHex()
          .left(20);
  return QStringLiteral("quorvana-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

Application::Application(const std::string& data_dir_option) {
  QApplication::setApplicationName(QStringLiteral("quorvana"));
  // No application display name: the window system would append it to every
  // caption ("确认 — ..."); dialogs name the program themselves.
  QApplication::setFont(MainWindow::UiFont());
  QApplication::setWindowIcon(ProgramWindowIcon());

  Guard(dialogs_, nullptr, [&] { data_folder_ = DataFolderFor(data_dir_option); });
  if (data_folder_.empty()) data_folder_ = "./";
  // The user's recipes before anything reads the portals: a broken one is
  // reported and left out, the sound ones are offered.
  Guard(dialogs_, nullptr, [&] {
    std::string errors;
    for (const std::string& error : LoadUserRecipes(UserRecipeFolder(data_folder_))) {
      errors += (errors.empty() ? "" : "\n") + error;
    }
    if (!errors.empty()) throw Error(text::Utf8ToGbk(errors));
  });
  // A broken portals.conf is reported and the built-in hosts are used.
  Guard(dialogs_, nullptr, [&] { hosts_ = LoadPortalHosts(data_folder_); });

  // The proxy before the profile: the engine takes it when it starts. A
  // broken options file is told by the window, which reads it too.
  CrawlOptions options;
  std::optional<ProxyAddress> proxy;
  try {
    options = LoadCrawlOptions(CrawlOptionsPath(data_folder_));
    if (!options.proxy.empty()) proxy = ParseProxyAddress(options.proxy);
  } catch (const Error&) {
    options = {};
  }
  browser::UseBrowserProxy(proxy);
  profile_.reset(CreateBrowserProfile(data_folder_));
  page_host_ = std::make_unique<WebPageHost>(profile_.get());
  page_host_->SetLoadEverything(options.load_images);
  // Every page's proxy login, the recycled pages' too; the options may change it.
  auto login = std::make_shared<std::optional<ProxyAddress>>(proxy);
  if (proxy) browser::AnswerProxyLogins(page_host_->page(), *proxy);
  QObject::connect(page_host_.get(), &WebPageHost::pageReplaced, page_host_.get(),
                   [login](QWebEnginePage* page) {
                     if (*login) browser::AnswerProxyLogins(page, **login);
                   });
  // Logins made just before a crash: the engine writes cookies late.
  const std::string kept_cookies = browser::KeptCookiesPath(data_folder_);
  login_cookies_ = std::make_unique<browser::LoginCookieKeeper>(profile_.get(), *page_host_,
                                                                LoginHosts(hosts_), kept_cookies);
  Guard(dialogs_, nullptr, [&] { browser::RestoreKeptCookies(profile_.get(), kept_cookies); });
  auto* view = new QWebEngineView();
  ShowHostPages(*page_host_, view);

  main_window_ = std::make_unique<MainWindow>(dialogs_, *page_host_, view,
                                              MainWindowSetup{data_folder_, hosts_});
  MainWindow& window = *main_window_;
  // While a search runs, page scripts get no dialogs or popups and pages load as text.
  // A crawl paused on a verification page leaves the page to the user: a captcha needs its
  // pictures, dialogs and scripts.
  page_host_->SetCrawlActive(
      [&window] { return window.crawl().IsRunning() && !window.crawl().IsPaused(); });
  QObject::connect(page_host_.get(), &WebPageHost::pageScriptRefused, &window,
                   [&window](const QString& what) {
                     if (CrawlLog* log = window.session().crawl_log()) {
                       log->PageEvent(what.toStdString());
                     }
                   });
  window.SetCrawlOptionsHandler([this, login](const CrawlOptions& changed) {
    page_host_->SetLoadEverything(changed.load_images);
    std::optional<ProxyAddress> next;
    if (!changed.proxy.empty()) next = ParseProxyAddress(changed.proxy);
    browser::ReplaceBrowserProxy(next);
    *login = next;
    if (next) browser::AnswerProxyLogins(page_host_->page(), *next);
  });
  about_box_ = std::make_unique<AboutBox>(DesktopUrlOpener(), &window);
  converter_ = std::make_unique<FieldConverterWindow>(dialogs_, &window);
  fax_tidier_ = std::make_unique<FaxTidierWindow>(dialogs_, &window);

  maker_commands_ = std::make_unique<MakerCommands>(*about_box_, DesktopUrlOpener());
  MakerCommands& maker = *maker_commands_;
  using Command = MainWindow::Command;
  window.SetCommand(Command::kHomePage, [&maker] { maker.OpenHomePage(); });
  window.SetCommand(Command::kAbout, [&maker] { maker.ShowAbout(); });
  window.SetCommand(Command::kFieldConverter, [this] { converter_->ShowModal(); });
  window.SetCommand(Command::kFaxTidier, [this] { fax_tidier_->ShowModal(); });
  window.SetCommand(Command::kDirectory, [this] { ShowDirectoryWindow(); });

  exports_ = std::make_unique<ExportCommands>(&window, dialogs_, window.results(), data_folder_,
                                              [&window] { window.repaint(); });
  ExportCommands& exports = *exports_;
  // Every export that wrote a file counts the rows as saved.
  auto export_command = [&window](std::function<bool()> run) {
    return [&window, run = std::move(run)] {
      if (run()) window.session().MarkRowsSaved();
    };
  };
  window.SetCommand(Command::kExportAll,
                    export_command([&exports] { return exports.ExportAll(); }));
  const std::pair<Command, int> columns[] = {{Command::kExportPhones, kExportPhone},
                                             {Command::kExportMobiles, kExportMobile},
                                             {Command::kExportFaxes, kExportFax},
                                             {Command::kExportWebSites, kExportWebSite},
                                             {Command::kExportMemberCodes, kExportMemberCode}};
  for (const auto& [command, column] : columns) {
    window.SetCommand(command, export_command([&exports, column] {
                        return exports.ExportColumnCommand(column);
                      }));
  }

  tray_ = std::make_unique<TrayController>(std::make_unique<SystemTrayIconPort>(), window);
  TrayController& tray = *tray_;
  window.SetMinimizeHandler([&tray] { tray.WindowMinimized(); });
  window.SetFrontHandler([&tray] { tray.ShowWindow(); });
  // The page the portal put in the way is shown again with everything loaded, and the window
  // comes back from the tray to ask for the user.
  QObject::connect(&window, &MainWindow::crawlPaused, &window, [this, &tray](const QString& url) {
    page_host_->SetLoadEverything(true);
    tray.ShowWindow();
    tray.ShowMessage(QStringLiteral(u"网站要求验证"),
                     QStringLiteral(u"请在浏览器中完成验证，然后点击“继续”"));
    Guard(dialogs_, main_window_.get(), [&] { page_host_->Navigate(browser::ToGbk(url)); });
  });
  // A job may run for days with the window in the tray: its end is told there.
  QObject::connect(&window, &MainWindow::jobEnded, &window,
                   [&window, &tray](const QString& headline) {
                     if (!window.isVisible()) {
                       tray.ShowMessage(QStringLiteral(u"搜索任务已结束"), headline);
                     }
                   });
  // Back to what the options say once the crawl goes on.
  QObject::connect(&window, &MainWindow::crawlGoingOn, &window, [this, &window] {
    page_host_->SetLoadEverything(window.crawl_options().load_images);
  });
  QObject::connect(&tray, &TrayController::DirectoryRequested, &window,
                   [this, &window] { window.RunGuarded([this] { ShowDirectoryWindow(); }); });
  QObject::connect(&tray, &TrayController::ContactRequested, &window,
                   [&window, &maker] { window.RunGuarded([&maker] { maker.ContactMaker(); }); });
  QObject::connect(&tray, &TrayController::HomePageRequested, &window,
                   [&window, &maker] { window.RunGuarded([&maker] { maker.OpenHomePage(); }); });
  QObject::connect(&tray, &TrayController::AboutRequested, &window,
                   [&window, &maker] { window.RunGuarded([&maker] { maker.ShowAbout(); }); });
}

Application::~Application() {
  // Windows first (the view goes with the main window), then the page, then
  // the profile: a profile deleted before its pages crashes WebEngine.
  login_cookies_.reset();
  directory_window_.reset();
  tray_.reset();
  exports_.reset();
  maker_commands_.reset();
  fax_tidier_.reset();
  converter_.reset();
  about_box_.reset();
  main_window_.reset();
  page_host_.reset();
  profile_.reset();
}

void Application::ShowDirectoryWindow() {
  if (!directory_window_) {
    directory_window_ = std::make_unique<DirectoryWindow>(dialogs_, data_folder_);
  }
  directory_window_->ShowWindow();
}

void Application::AnswerLaterStarts(DataFolderClaim& claim) {
  claim.OnLaterStart([this] { main_window_->BringToFront(); });
}

void Application::Show() {
  main_window_->show();
  // Once the window is up, so the question has its parent on screen.
  QTimer::singleShot(0, main_window_.get(), [this] { main_window_->OfferRestore(); });
}

}  // namespace quorvana::gui
