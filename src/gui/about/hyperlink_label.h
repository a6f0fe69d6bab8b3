// A clickable caption that opens an address: bold, underlined, blue; red
// while the pointer is over it; fuchsia for the rest of the run once clicked.
//
// The label sizes itself to its caption (also after a font change), shows
// the hand cursor and opens its address on a left press through the given
// UrlOpener. A failed open is ignored: the link just stays visited.
#pragma once

#include <QLabel>
#include <QUrl>

#include "gui/about/url_opener.h"

namespace quorvana::gui {

class HyperlinkLabel final : public QLabel {
  Q_OBJECT

 public:
  static constexpr QRgb kNormalColour = 0x0000FF;   // blue
  static constexpr QRgb kHoverColour = 0xFF0000;    // red
  static constexpr QRgb kVisitedColour = 0xFF00FF;  // fuchsia

  HyperlinkLabel(const QString& caption, const QUrl& url, UrlOpener opener,
                 QWidget* parent = nullptr);

  const QUrl& Url() const { return url_; }
  bool Visited() const { return visited_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ShowColour();

  QUrl url_;
  UrlOpener opener_;
  bool hovered_ = false;
  bool visited_ = false;
};

}  // namespace quorvana::gui
