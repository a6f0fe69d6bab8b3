// A tray icon port for tests: keeps what the controller set, lets the test
// decide whether the desktop has a tray, and clicks the icon on demand.
#pragma once

#include <QIcon>
#include <QMenu>
#include <QString>

#include "gui/tray/tray_icon_port.h"

namespace quorvana::testing {

class FakeTrayIconPort final : public gui::TrayIconPort {
 public:
  bool available = true;
  bool shown = false;
  QIcon icon;
  QString tip;
  QMenu* menu = nullptr;

  bool IsSystemTrayAvailable() const override { return available; }
  void SetIcon(const QIcon& new_icon) override { icon = new_icon; }
  void SetToolTip(const QString& new_tip) override { tip = new_tip; }
  void SetContextMenu(QMenu* new_menu) override { menu = new_menu; }
  void Show() override { shown = true; }

  void Click(QSystemTrayIcon::ActivationReason reason) { emit Activated(reason); }
};

}  // namespace quorvana::testing
