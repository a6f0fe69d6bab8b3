// The tray icon port on a real QSystemTrayIcon.
#include "gui/tray/system_tray_icon_port.h"

namespace quorvana::gui {

SystemTrayIconPort::SystemTrayIconPort(QObject* parent) : TrayIconPort(parent) {
  // Forwards the tray icon's activation straight into the port's Activated signal, so the port's
  // listeners receive the same reason value.
  connect(&icon_, &QSystemTrayIcon::activated, this, &TrayIconPort::Activated);
}

bool SystemTrayIconPort::IsSystemTrayAvailable() const {
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayIconPort::SetIcon(const QIcon& icon) { icon_.setIcon(icon); }

void SystemTrayIconPort::SetToolTip(const QString& tip) { icon_.setToolTip(tip); }

void SystemTrayIconPort::SetContextMenu(QMenu* menu) { icon_.setContextMenu(menu); }

void SystemTrayIconPort::Show() { icon_.show(); }

void SystemTrayIconPort::ShowMessage(const QString& title, const QString& text) {
  // Every message is shown with the warning icon, whatever its title or text.
  icon_.showMessage(title, text, QSystemTrayIcon::Warning);
}

}  // namespace quorvana::gui
