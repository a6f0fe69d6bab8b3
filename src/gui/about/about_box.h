// The about box: product name, version, the maker's logo and credit line and
// three links to the maker. Modal, above all other windows, centred on the
// screen each time it is shown.
//
// Created once at start and kept for the whole run; closing it (OK, Enter,
// Escape or the close box) only hides it. Its contents never change. The two
// pictures are JPEG files compiled into the program's resources.
#pragma once

#include <QDialog>

#include "gui/about/url_opener.h"

namespace quorvana::gui {

class AboutBox final : public QDialog {
  Q_OBJECT

 public:
  // Resource paths of the two pictures.
  static constexpr char kLogoPath[] = ":/quorvana/about/logo.jpg";
  static constexpr char kCreditLinePath[] = ":/quorvana/about/credit_line.jpg";

  // `opener` serves the three links.
  explicit AboutBox(UrlOpener opener, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CentreOnScreen();
};

}  // namespace quorvana::gui
