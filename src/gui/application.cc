#include "gui/application.h"

#include <QApplication>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "gui/browser_profile.h"
#include "gui/command_guard.h"
#include "gui/main_window.h"
#include "gui/maker_info.h"
#include "gui/web_page_host.h"
#include "settings/data_folder.h"

namespace quorvana::gui {

namespace {

std::unique_ptr<QDialog> Placeholder(const char* name, QWidget* parent) {
  auto dialog = std::make_unique<QDialog>(parent);
  dialog->setObjectName(QLatin1String(name));
  dialog->setWindowTitle(ApplicationTitle());
  dialog->setModal(true);
  return dialog;
}

}  // namespace

Application::Application(const std::string& data_dir_option) {
  QApplication::setApplicationName(QStringLiteral("quorvana"));
  QApplication::setApplicationDisplayName(ApplicationTitle());
  QApplication::setFont(MainWindow::UiFont());

  Guard(dialogs_, nullptr, [&] { data_folder_ = DataFolderFor(data_dir_option); });
  if (data_folder_.empty()) data_folder_ = "./";
  // A broken portals.conf is reported and the built-in hosts are used.
  Guard(dialogs_, nullptr, [&] { hosts_ = LoadPortalHosts(data_folder_); });

  profile_.reset(CreateBrowserProfile(data_folder_));
  page_host_ = std::make_unique<WebPageHost>(profile_.get());
  auto* view = new QWebEngineView();
  page_host_->AttachView(view);

  main_window_ = std::make_unique<MainWindow>(dialogs_, *page_host_, view,
                                              MainWindowSetup{data_folder_, hosts_});
  about_box_ = Placeholder("Form2", main_window_.get());
  converter_ = Placeholder("Form3", main_window_.get());
  fax_tidier_ = Placeholder("Form5", main_window_.get());
}

Application::~Application() {
  // Windows first (the view goes with the main window), then the page, then
  // the profile: a profile deleted before its pages crashes WebEngine.
  fax_tidier_.reset();
  converter_.reset();
  about_box_.reset();
  main_window_.reset();
  page_host_.reset();
  profile_.reset();
}

void Application::Show() { main_window_->show(); }

}  // namespace quorvana::gui
