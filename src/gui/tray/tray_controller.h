// The tray icon and the main window's visibility: minimising hides the
// window to the tray, a left click on the icon brings it back, and the icon's
// menu offers show, hide, the "名录库" window, the maker commands and exit.
//
// The enabled states of "显示主程序(&S)" and "最小化显示(&M)" are
// the only record of where the window is; exactly one is enabled. Hiding and
// showing touch nothing but the window, so a running crawl goes on. Where the
// desktop has no tray, nothing could bring a hidden window back, so the
// window is minimised to the task bar instead.
//
// The window reports its minimising through WindowMinimized(). The
// controller owns the icon port and the menu.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

#include "gui/tray/tray_icon_port.h"

class QAction;
class QMenu;
class QWidget;

namespace quorvana::gui {

class TrayController final : public QObject {
  Q_OBJECT

 public:
  // Shows the icon with its tip and menu at once. `window` must outlive the
  // controller. `end_program` runs once the window has agreed to close from
  // the tray's exit.
  TrayController(std::unique_ptr<TrayIconPort> port, QWidget& window,
                 std::function<void()> end_program = &QCoreApplication::quit,
                 QObject* parent = nullptr);
  ~TrayController() override;

  // The icon's menu, objectName "trayMenu".
  QMenu& Menu() const { return *menu_; }

  // Brings the window back: show off, minimise on, un-minimise, show.
  void ShowWindow();
  // Hides the window to the tray: minimise off, show on, hide. Without a tray it
  // minimises the window instead and leaves the menu as it is.
  void MinimizeToTray();
  // Asks the window to close, which passes through its close question also
  // while it is hidden; when it agrees, the program ends.
  void ExitProgram();
  // The window was minimised: hide it to the tray, unless there is no tray
  // or the window was restored in the meantime.
  void WindowMinimized();
  // A message beside the icon, for something that needs the user.
  void ShowMessage(const QString& title, const QString& text);

 signals:
  void DirectoryRequested();  // "名录库(&D)"
  void ContactRequested();    // "与我们联系(&L)"
  void HomePageRequested();   // "访问Miravelt主页(&V)"
  void AboutRequested();      // "关于本软件(&A)"

 private:
  void OnActivated(QSystemTrayIcon::ActivationReason reason);

  QWidget& window_;
  std::function<void()> end_program_;
  // Declared before the port so the port, which shows the menu, goes first.
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<TrayIconPort> port_;
  QAction* show_action_ = nullptr;
  QAction* minimize_action_ = nullptr;
};

}  // namespace quorvana::gui
