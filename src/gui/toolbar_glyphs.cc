/*
 * Paints each toolbar glyph with QPainter onto a transparent 16 x 16 pixmap and bundles two
 * renderings of it into a QIcon. GlyphIcon calls Render twice, once with dark ink and the glyph's
 * own fill from kFills, and once with grey ink and a light grey fill. Render passes both colours
 * to Draw, whose switch holds the shapes. A new glyph needs a Draw case and a kFills entry at its
 * enumerator's position.
 */
#include "gui/toolbar_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <iterator>

namespace quorvana::gui {

namespace {

// Side of the pixmap in pixels. The coordinates in Draw are written for this size, so changing it
// alone crops the glyphs or leaves them small in a corner; it does not scale them.
constexpr int kSize = 16;

// Each case starts from this pen and brush. Several cases switch the brush to white after the
// outer shape so that inner parts show as light cut-outs. Changes stay local because every Render
// uses a fresh painter.
void Draw(QPainter& p, Glyph glyph, const QColor& ink, const QColor& fill) {
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(fill);
  // There is no default. An enumerator without a case draws nothing and leaves a fully transparent
  // pixmap.
  switch (glyph) {
    case Glyph::kLogin: {  // a key
      p.drawEllipse(QRectF(1.5, 4.5, 6, 6));
      p.drawLine(QPointF(7.5, 7.5), QPointF(14.5, 7.5));
      p.drawLine(QPointF(12.5, 7.5), QPointF(12.5, 10.5));
      p.drawLine(QPointF(14.5, 7.5), QPointF(14.5, 10));
      break;
    }
    case Glyph::kSearch: {  // a magnifier
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
      // A thicker pen keeps the handle readable at 16 pixels. It keeps the ink colour, so the
      // handle also turns grey in the disabled state.
      p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
      break;
    }
    case Glyph::kStop: {  // a red octagon-ish disc with a bar
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      // The bar stays white in both states, so it still shows against the grey disc of the
      // disabled glyph.
      p.setPen(QPen(Qt::white, 2.2));
      p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
      break;
    }
    case Glyph::kSave: {  // a floppy disk
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4, 1.5, 8, 5));
      p.drawRect(QRectF(4, 9.5, 8, 5));
      break;
    }
    case Glyph::kMobile: {  // a handset
      p.drawRoundedRect(QRectF(4.5, 1, 7, 14), 1.5, 1.5);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6, 3, 4, 7));
      p.drawPoint(QPointF(8, 12.5));
      break;
    }
    case Glyph::kFax: {  // a fax machine with paper
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 1.5, 7, 6));
      p.setBrush(fill);
      p.drawRect(QRectF(1.5, 7.5, 13, 7));
      p.setPen(QPen(Qt::white, 1));
      p.drawLine(QPointF(4, 11), QPointF(12, 11));
      break;
    }
    case Glyph::kWebSite: {  // a globe
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(Qt::white, 1));
      p.drawEllipse(QRectF(5, 1.5, 6, 13));
      p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
      break;
    }
    case Glyph::kProgress: {  // a disk with a clock hand
      p.drawRect(QRectF(1.5, 3.5, 13, 11));
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(4.5, 5.5, 7, 7));
      p.drawLine(QPointF(8, 9), QPointF(8, 6.5));
      p.drawLine(QPointF(8, 9), QPointF(10, 9));
      break;
    }
    case Glyph::kHomePage: {  // a house
      QPainterPath house;
      house.moveTo(1.5, 8);
      house.lineTo(8, 1.5);
      house.lineTo(14.5, 8);
      house.lineTo(12.5, 8);
      house.lineTo(12.5, 14.5);
      house.lineTo(3.5, 14.5);
      house.lineTo(3.5, 8);
      house.closeSubpath();
      p.drawPath(house);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6.5, 10, 3, 4.5));
      break;
    }
    case Glyph::kAbout: {  // an "i" in a disc
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawPoint(QPointF(8, 4.8));
      p.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
      break;
    }
    case Glyph::kExit: {  // a door with an arrow leaving it
      p.drawRect(QRectF(1.5, 1.5, 7, 13));
      p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawLine(QPointF(6, 8), QPointF(14.5, 8));
      p.drawLine(QPointF(11.5, 5), QPointF(14.5, 8));
      p.drawLine(QPointF(11.5, 11), QPointF(14.5, 8));
      break;
    }
  }
}

// The glyphs' colours, in the order of Glyph.
constexpr QRgb kFills[] = {
    0xD4A017,  // login: a brass key
    0x2B6CB0,  // search
    0xC62828,  // stop
    0x3A5F9E,  // save
    0x444444,  // mobile
    0x5D6D7E,  // fax
    0x1E88E5,  // web site
    0x2E7D32,  // progress
    0xEF6C00,  // home page
    0x1565C0,  // about
    0x8D6E63,  // exit
};
// Keeps kFills as long as Glyph has enumerators. This holds only while kExit is the last
// enumerator; a glyph added after it without a colour fails the build.
static_assert(std::size(kFills) == static_cast<std::size_t>(Glyph::kExit) + 1);

// The index is the enumerator's value, so kFills must follow Glyph's order. For example, kStop has
// value 2 and gets the third entry, 0xC62828.
QColor FillOf(Glyph glyph) { return QColor::fromRgb(kFills[static_cast<std::size_t>(glyph)]); }

// The transparent fill comes first so that the corners the shapes leave untouched stay see-through
// in the toolbar.
QPixmap Render(Glyph glyph, bool enabled) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  if (enabled) {
    Draw(p, glyph, QColor(0x20, 0x20, 0x20), FillOf(glyph));
  } else {
    Draw(p, glyph, QColor(0x9A, 0x9A, 0x9A), QColor(0xC8, 0xC8, 0xC8));
  }
  return pixmap;
}

}  // namespace

// Only the Normal and Disabled modes get pixmaps. For other modes, QIcon falls back to what it can
// make of these two.
QIcon GlyphIcon(Glyph glyph) {
  QIcon icon;
  icon.addPixmap(Render(glyph, true), QIcon::Normal);
  icon.addPixmap(Render(glyph, false), QIcon::Disabled);
  return icon;
}

}  // namespace quorvana::gui
