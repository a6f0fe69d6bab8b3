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
  menu_->setObjectName(QStringLiteral("trayMenu"));
  auto add = [this](const char* name, const QString& caption) {
    QAction* action = menu_->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  show_action_ = add("showWindowAction", QStringLiteral(u"显示主程序(&S)"));
  minimize_action_ = add("minimizeAction", QStringLiteral(u"最小化显示(&M)"));
  QAction* directory_action = add("directoryWindowAction", QStringLiteral(u"名录库(&D)"));
  QAction* contact_action = add("contactAction", QStringLiteral(u"与我们联系(&L)"));
  QAction* home_page_action = add("homePageAction", QStringLiteral(u"访问Miravelt主页(&V)"));
  QAction* about_action = add("aboutAction", QStringLiteral(u"关于本软件(&A)"));
  menu_->addSeparator()->setObjectName(QStringLiteral("exitSeparator"));
  QAction* exit_action = add("exitAction", QStringLiteral(u"退 出(&Exit)"));
  show_action_->setEnabled(false);

  connect(show_action_, &QAction::triggered, this, &TrayController::ShowWindow);
  connect(minimize_action_, &QAction::triggered, this, &TrayController::MinimizeToTray);
  connect(directory_action, &QAction::triggered, this, &TrayController::DirectoryRequested);
  connect(contact_action, &QAction::triggered, this, &TrayController::ContactRequested);
  connect(home_page_action, &QAction::triggered, this, &TrayController::HomePageRequested);
  connect(about_action, &QAction::triggered, this, &TrayController::AboutRequested);
  connect(exit_action, &QAction::triggered, this, &TrayController::ExitProgram);
  connect(port_.get(), &TrayIconPort::Activated, this, &TrayController::OnActivated);

  port_->SetIcon(ProgramWindowIcon());
  port_->SetToolTip(ApplicationTitle());
  port_->SetContextMenu(menu_.get());
  port_->Show();
}

TrayController::~TrayController() = default;

void TrayController::ShowMessage(const QString& title, const QString& text) {
  port_->ShowMessage(title, text);
}

void TrayController::ShowWindow() {
  show_action_->setEnabled(false);
  minimize_action_->setEnabled(true);
  // Clearing the minimised state before showing brings the window back at
  // its size and place from before; after a hide from the menu it is a no-op.
  window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
  window_.show();
  window_.raise();
  window_.activateWindow();
}

void TrayController::MinimizeToTray() {
  if (!port_->IsSystemTrayAvailable()) {
    // A hidden window could not come back without a tray: minimise instead.
    window_.showMinimized();
    return;
  }
  minimize_action_->setEnabled(false);
  show_action_->setEnabled(true);
  window_.hide();
}

void TrayController::ExitProgram() {
  // Qt ends the program when its last visible window closes; a window that
  // closes while hidden in the tray is not one, so end it here.
  if (window_.close() && end_program_) end_program_();
}

void TrayController::WindowMinimized() {
  // Without a tray nothing could bring a hidden window back: leave it
  // minimised in the task bar.
  if (!port_->IsSystemTrayAvailable()) return;
  // The report may come late; the user may have restored the window since.
  if (window_.isMinimized() && window_.isVisible()) MinimizeToTray();
}

void TrayController::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  if (reason == QSystemTrayIcon::Trigger) ShowWindow();
}

}  // namespace quorvana::gui
