// The main window's toolbar: eleven flat buttons with glyphs and hints, from
// "登陆" to "退出". The crawl's buttons are reached by name for the search
// bar to switch; every click is a signal for the window to route.
#pragma once

#include <QToolBar>

#include "gui/toolbar_glyphs.h"
#include "gui/window_command.h"

class QToolButton;

namespace quorvana::gui {

class WindowToolbar final : public QToolBar {
  Q_OBJECT

 public:
  explicit WindowToolbar(QWidget* parent = nullptr);

  // The hint windows' colours: black on pure green (colour value 65280).
  static void UseHintColours();

  QToolButton* login_button() const { return login_; }
  QToolButton* search_button() const { return search_; }
  QToolButton* stop_button() const { return stop_; }

 signals:
  void commandRequested(WindowCommand command);
  void loginClicked();
  void searchClicked();
  void stopClicked();
  void saveProgressClicked();
  void exitClicked();

 private:
  QToolButton* AddButton(const char* name, const QString& caption, const QString& hint,
                         Glyph glyph);

  QToolButton* login_ = nullptr;
  QToolButton* search_ = nullptr;
  QToolButton* stop_ = nullptr;
};

}  // namespace quorvana::gui
