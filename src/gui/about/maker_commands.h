// The maker commands that the toolbar and the tray menu share: the home
// page ("主页", "访问Miravelt主页(&V)"), a mail to the maker ("与我们联系(&L)")
// and the about box ("关于", "关于本软件(&A)").
//
// Holds no state of its own: the about box belongs to the main window, the
// opener decides how addresses reach the desktop.
#pragma once

#include <QObject>

#include "gui/about/url_opener.h"

namespace quorvana::gui {

class AboutBox;

class MakerCommands final : public QObject {
  Q_OBJECT

 public:
  MakerCommands(AboutBox& about_box, UrlOpener opener, QObject* parent = nullptr);

  // Starts a mail to the maker's contact address.
  void ContactMaker();
  // Shows the about box modally; while it is already open, only brings it
  // to the front.
  void ShowAbout();
  // Opens the maker's home page.
  void OpenHomePage();

 private:
  AboutBox& about_box_;
  UrlOpener opener_;
};

}  // namespace quorvana::gui
