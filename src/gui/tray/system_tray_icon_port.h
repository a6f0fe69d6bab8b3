// The tray icon port on a real QSystemTrayIcon.
#pragma once

#include <QSystemTrayIcon>

#include "gui/tray/tray_icon_port.h"

namespace quorvana::gui {

// Implements TrayIconPort by handing each call to a QSystemTrayIcon that it holds as a member.
class SystemTrayIconPort final : public TrayIconPort {
  Q_OBJECT

 public:
  explicit SystemTrayIconPort(QObject* parent = nullptr);

  bool IsSystemTrayAvailable() const override;
  void SetIcon(const QIcon& icon) override;
  void SetToolTip(const QString& tip) override;
  void SetContextMenu(QMenu* menu) override;
  void Show() override;
  void ShowMessage(const QString& title, const QString& text) override;

 private:
  // Held by value, so the tray icon is created and destroyed together with the port.
  QSystemTrayIcon icon_;
};

}  // namespace quorvana::gui
