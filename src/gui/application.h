// The program's composition: creates everything in start-up order and owns
// it until the end.
//
// Start-up: the application title, the data folder, the portal hosts
// (portals.conf), the browser profile and page host, then the windows in the
// order main window, about box, converter, fax tidier, then the tray icon and
// the wiring of the commands that show them. Each step runs through the error
// guard, so a fault is shown and start-up goes on. Destruction runs in
// reverse: tray, windows, then the page host (its page), then the profile.
#pragma once

#include <memory>
#include <string>

#include "gui/qt_dialogs.h"
#include "portals/portal_hosts.h"

class QWebEngineProfile;
class QWebEngineView;

namespace quorvana::browser {
class LoginCookieKeeper;
class WebPageHost;
}  // namespace quorvana::browser

namespace quorvana::gui {

class AboutBox;
class ExportCommands;
class FaxTidierWindow;
class FieldConverterWindow;
class MainWindow;
class MakerCommands;
class TrayController;

class Application final {
 public:
  // `data_dir_option`: the --data-dir value, empty when not given.
  explicit Application(const std::string& data_dir_option);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Shows the main window, the only window visible at start.
  void Show();

  MainWindow& main_window() { return *main_window_; }
  const std::string& data_folder() const { return data_folder_; }

 private:
  QtDialogs dialogs_;
  std::string data_folder_;
  PortalHosts hosts_;
  std::unique_ptr<QWebEngineProfile> profile_;
  std::unique_ptr<browser::WebPageHost> page_host_;
  std::unique_ptr<browser::LoginCookieKeeper> login_cookies_;
  std::unique_ptr<MainWindow> main_window_;
  std::unique_ptr<AboutBox> about_box_;
  std::unique_ptr<FieldConverterWindow> converter_;
  std::unique_ptr<FaxTidierWindow> fax_tidier_;
  std::unique_ptr<MakerCommands> maker_commands_;
  std::unique_ptr<ExportCommands> exports_;
  std::unique_ptr<TrayController> tray_;
};

}  // namespace quorvana::gui
