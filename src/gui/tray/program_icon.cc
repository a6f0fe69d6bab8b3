// The program's icon, drawn with QPainter on a 32 x 32 grid and scaled.
#include "gui/tray/program_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvana::gui {
namespace {

void DrawPage(QPainter& painter, const QRectF& page) {
  painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  painter.setBrush(Qt::white);
  painter.drawRect(page);
  // Lines of text, the last one short as at the end of a paragraph.
  painter.setPen(QPen(QColor(0x30, 0x50, 0x90), 1));
  const qreal left = page.left() + 2.5;
  const qreal right = page.right() - 2.5;
  for (qreal y = page.top() + 3.5; y < page.bottom() - 2; y += 3) {
    const bool last = y + 3 >= page.bottom() - 2;
    painter.drawLine(QPointF(left, y), QPointF(last ? (left + right) / 2 : right, y));
  }
}

}  // namespace

QPixmap DrawProgramIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 32.0, size / 32.0);

  DrawPage(painter, QRectF(9.5, 1.5, 17, 21));  // the page behind
  DrawPage(painter, QRectF(3.5, 5.5, 17, 21));  // the page in front

  // The handle first, so the lens's rim covers its end.
  painter.setPen(QPen(QColor(0x5a, 0x32, 0x12), 4.5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(24.5, 24.5), QPointF(29.5, 29.5));
  // The lens: tinted glass, a dark rim and a highlight.
  const QPointF centre(19.5, 19.5);
  painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 2.2));
  painter.setBrush(QColor(0x9c, 0xd0, 0xf5, 150));
  painter.drawEllipse(centre, 6.5, 6.5);
  painter.setPen(QPen(QColor(255, 255, 255, 220), 1.4, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  painter.drawArc(QRectF(15.5, 15.5, 8, 8), 100 * 16, 70 * 16);
  return pixmap;
}

QIcon ProgramWindowIcon() {
  QIcon icon;
  icon.addPixmap(DrawProgramIcon(32));
  icon.addPixmap(DrawProgramIcon(16));
  return icon;
}

}  // namespace quorvana::gui
