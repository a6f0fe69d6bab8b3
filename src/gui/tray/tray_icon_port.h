// What the tray controller needs of a notification-area icon.
//
// SystemTrayIconPort puts it on QSystemTrayIcon; tests use a fake that
// records what was set and emits Activated on demand. Failures to add or
// change the icon are not reported: the program goes on without it.
#pragma once

#include <QObject>
#include <QSystemTrayIcon>

class QIcon;
class QMenu;
class QString;

namespace quorvana::gui {

class TrayIconPort : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Whether the desktop has a notification area at all right now.
  virtual bool IsSystemTrayAvailable() const = 0;
  virtual void SetIcon(const QIcon& icon) = 0;
  virtual void SetToolTip(const QString& tip) = 0;
  // The menu is not taken over; null removes it.
  virtual void SetContextMenu(QMenu* menu) = 0;
  virtual void Show() = 0;
  // A balloon message beside the icon; nothing where the desktop shows none.
  virtual void ShowMessage(const QString& title, const QString& text) {}

 signals:
  // A click on the icon; Trigger is a left click.
  void Activated(QSystemTrayIcon::ActivationReason reason);
};

}  // namespace quorvana::gui
