// The tray icon and the main window's visibility.
#include "gui/tray/tray_controller.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <utility>

#include "gui/maker_info.h"
#include "gui/tray/program_icon.h"

namespace quorvana::gui {

TrayController::TrayController(std::unique_ptr<TrayIconPort> port, QWidget& window,
                               std::function<void()> end_program, QObject* parent)
    : QObject(parent),
      window_(window),
      end_program_(std::move(end_program)),
      menu_(std::make_unique<QMenu>()),
      port_(std::move(port)) {
  menu_->setObjectName(QStringLiteral("PopupMenu1"));
  auto add = [this](const char* name, const QString& caption) {
    QAction* action = menu_->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  n17_ = add("N17", QStringLiteral(u"显示主程序(&S)"));
  n18_ = add("N18", QStringLiteral(u"最小化显示(&M)"));
  QAction* n19 = add("N19", QStringLiteral(u"与我们联系(&L)"));
  QAction* n20 = add("N20", QStringLiteral(u"访问Miravelt主页(&V)"));
  QAction* n21 = add("N21", QStringLiteral(u"关于本软件(&A)"));
  menu_->addSeparator()->setObjectName(QStringLiteral("N22"));
  QAction* n23 = add("N23", QStringLiteral(u"退 出(&Exit)"));
  n17_->setEnabled(false);

  connect(n17_, &QAction::triggered, this, &TrayController::N17Click);
  connect(n18_, &QAction::triggered, this, &TrayController::N18Click);
  connect(n19, &QAction::triggered, this, &TrayController::ContactRequested);
  connect(n20, &QAction::triggered, this, &TrayController::HomePageRequested);
  connect(n21, &QAction::triggered, this, &TrayController::AboutRequested);
  connect(n23, &QAction::triggered, this, &TrayController::N23Click);
  connect(port_.get(), &TrayIconPort::Activated, this, &TrayController::OnActivated);

  port_->SetIcon(ProgramWindowIcon());
  port_->SetToolTip(ApplicationTitle());
  port_->SetContextMenu(menu_.get());
  port_->Show();
}

TrayController::~TrayController() = default;

void TrayController::N17Click() {
  n17_->setEnabled(false);
  n18_->setEnabled(true);
  // Clearing the minimised state before showing brings the window back at
  // its size and place from before; after a hide from the menu it is a no-op.
  window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
  window_.show();
  window_.raise();
  window_.activateWindow();
}

void TrayController::N18Click() {
  if (!port_->IsSystemTrayAvailable()) {
    // A hidden window could not come back without a tray: minimise instead.
    window_.showMinimized();
    return;
  }
  n18_->setEnabled(false);
  n17_->setEnabled(true);
  window_.hide();
}

void TrayController::N23Click() {
  // Qt ends the program when its last visible window closes; a window that
  // closes while hidden in the tray is not one, so end it here.
  if (window_.close() && end_program_) end_program_();
}

void TrayController::WindowMinimized() {
  // Without a tray nothing could bring a hidden window back: leave it
  // minimised in the task bar.
  if (!port_->IsSystemTrayAvailable()) return;
  // The report may come late; the user may have restored the window since.
  if (window_.isMinimized() && window_.isVisible()) N18Click();
}

void TrayController::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  if (reason == QSystemTrayIcon::Trigger) N17Click();
}

}  // namespace quorvana::gui
