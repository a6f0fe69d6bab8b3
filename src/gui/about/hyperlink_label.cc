// A clickable caption that opens an address.
#include "gui/about/hyperlink_label.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <utility>

namespace quorvana::gui {

HyperlinkLabel::HyperlinkLabel(const QString& caption, const QUrl& url, UrlOpener opener,
                               QWidget* parent)
    : QLabel(parent), url_(url), opener_(std::move(opener)) {
  // Plain text: a caption is never read as markup.
  setTextFormat(Qt::PlainText);
  setText(caption);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Only these two attributes are set, so the rest follows the parent's font.
  QFont link_font;
  link_font.setBold(true);
  link_font.setUnderline(true);
  setFont(link_font);
  ShowColour();
  adjustSize();
}

void HyperlinkLabel::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  ShowColour();
  QLabel::enterEvent(event);
}

void HyperlinkLabel::leaveEvent(QEvent* event) {
  hovered_ = false;
  ShowColour();
  QLabel::leaveEvent(event);
}

void HyperlinkLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QLabel::mousePressEvent(event);
    return;
  }
  event->accept();
  visited_ = true;
  ShowColour();
  if (opener_) opener_(url_);
}

void HyperlinkLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) adjustSize();
}

void HyperlinkLabel::ShowColour() {
  const QRgb colour = hovered_ ? kHoverColour : visited_ ? kVisitedColour : kNormalColour;
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, QColor(colour));
  setPalette(colours);
}

}  // namespace quorvana::gui
