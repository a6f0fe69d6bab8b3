// The program's composition: creates everything in start-up order and owns
// it until the end.
//
// Start-up: the application title, the data folder, the portal hosts
// (portals.conf), the browser profile and page host, then the windows in the
// order main window, about box, converter, fax tidier, then the tray icon and
// the wiring of the commands that show them. The "名录库" window is made when
// first asked for. Each step runs through the error
// guard, so a fault is shown and start-up goes on. Destruction runs in
// reverse: tray, windows, then the page host (its page), then the profile.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/qt_dialogs.h"
#include "portals/portal_hosts.h"

class QLocalServer;
class QWebEngineProfile;
class QWebEngineView;

namespace quorvana {
class DataFolderLock;
}  // namespace quorvana

namespace quorvana::browser {
class LoginCookieKeeper;
class WebPageHost;
}  // namespace quorvana::browser

namespace quorvana::gui {

class AboutBox;
class DirectoryWindow;
class ExportCommands;
class FaxTidierWindow;
class FieldConverterWindow;
class MainWindow;
class MakerCommands;
class TrayController;

// One window per data folder, the desktop way. The first program on a
// folder holds its lock (DataFolderLock) and, when it is a window, listens on
// a local socket named after the folder's real path; a window started later
// on the same folder asks that one to come to the front and ends. The lock
// dies with its holder, and a socket a killed window left is replaced.
class DataFolderClaim final {
 public:
  // The longest a later start tries to reach the window holding the folder.
  static constexpr int kHandOverLimitMs = 5000;

  // Takes the lock of `data_folder` (ends in "/"). Throws Error when its
  // lock file cannot be opened.
  explicit DataFolderClaim(const std::string& data_folder);
  ~DataFolderClaim();
  DataFolderClaim(const DataFolderClaim&) = delete;
  DataFolderClaim& operator=(const DataFolderClaim&) = delete;

  bool held() const;
  // Held: `bring_to_front` runs whenever a later start on the folder asks.
  void OnLaterStart(std::function<void()> bring_to_front);
  // Not held: asks the window that holds the folder to come to the front;
  // false when none answered (a crawl of quorvana-cli holds it).
  bool HandOver() const;
  // Not held: "data folder DIR is in use by process N".
  std::string InUseMessage() const;

  // The local socket's name for `data_folder`: the same for every spelling
  // of the folder, one per user.
  static QString ServerName(const std::string& data_folder);

 private:
  std::string data_folder_;
  std::unique_ptr<DataFolderLock> lock_;
  std::unique_ptr<QLocalServer> server_;
  std::function<void()> bring_to_front_;
};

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
  // The window comes to the front whenever a later start on the data folder
  // asks `claim` (which must outlive this).
  void AnswerLaterStarts(DataFolderClaim& claim);
  const std::string& data_folder() const { return data_folder_; }
  // The "名录库" window, created the first time it is asked for; null before.
  DirectoryWindow* directory_window() const { return directory_window_.get(); }
  void ShowDirectoryWindow();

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
  // Not made at start: it opens the directory's database.
  std::unique_ptr<DirectoryWindow> directory_window_;
};

}  // namespace quorvana::gui
