// The about box, laid out by hand at fixed positions inside one bevelled
// panel.
#include "gui/about/about_box.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "gui/about/hyperlink_label.h"
#include "gui/about/maker_links.h"
#include "gui/maker_info.h"
#include "gui/tray/program_icon.h"

// Resources of a static library must be registered by name, from outside
// any namespace.
static void RegisterAboutPictures() { Q_INIT_RESOURCE(about_pictures); }

namespace quorvana::gui {
namespace {

constexpr QRgb kCaptionBlue = 0x0000FF;

// Fonts of the Windows originals first, then ones that Debian has, so CJK
// text always finds glyphs.
QFont FontOf(const QString& family, int pixel_size) {
  QFont font;
  font.setFamilies({family, QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(pixel_size);
  return font;
}

QFont Songti(int pixel_size) { return FontOf(QStringLiteral(u"宋体"), pixel_size); }

// The logo is drawn "transparent": the colour of its bottom-left pixel, give
// or take what JPEG compression does to it, lets the panel show through.
QPixmap WithCornerColourClear(QImage image) {
  if (image.isNull()) return {};
  image = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = image.pixel(0, image.height() - 1);
  constexpr int kTolerance = 40;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      if (qAbs(qRed(p) - qRed(key)) <= kTolerance && qAbs(qGreen(p) - qGreen(key)) <= kTolerance &&
          qAbs(qBlue(p) - qBlue(key)) <= kTolerance) {
        line[x] = qRgba(0, 0, 0, 0);
      }
    }
  }
  return QPixmap::fromImage(image);
}

// A label showing `pixmap`, sized to it.
QLabel* PictureLabel(const QString& name, const QPixmap& pixmap, QPoint at, QWidget* panel) {
  auto* label = new QLabel(panel);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  label->setPixmap(pixmap);
  label->setGeometry(QRect(at, pixmap.size()));
  return label;
}

QLabel* TextLabel(const QString& name, const QString& text, const QFont& font, QPoint at,
                  QWidget* panel) {
  auto* label = new QLabel(text, panel);
  label->setObjectName(name);
  label->setFont(font);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, QColor(kCaptionBlue));
  label->setPalette(colours);
  label->adjustSize();
  label->move(at);
  return label;
}

void AddLink(const QString& name, const QString& caption, const QString& url,
             const UrlOpener& opener, QPoint at, QWidget* panel) {
  auto* link = new HyperlinkLabel(caption, QUrl(url), opener, panel);
  link->setObjectName(name);
  link->move(at);
}

}  // namespace

AboutBox::AboutBox(UrlOpener opener, QWidget* parent) : QDialog(parent) {
  RegisterAboutPictures();
  setObjectName(QStringLiteral("aboutBox"));
  setWindowTitle(QStringLiteral(u"关于本软件"));
  setWindowIcon(ProgramWindowIcon());
  // A close box and nothing else in the title bar; above all other windows.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setFont(Songti(12));
  resize(280, 217);

  // A lowered outer and a raised inner bevel, one pixel each: a sunken box.
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("aboutPanel"));
  panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  panel->setLineWidth(1);
  panel->setMidLineWidth(0);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel);

  PictureLabel(QStringLiteral("ProgramIcon"), WithCornerColourClear(QImage(kLogoPath)),
               QPoint(20, 8), panel);
  QFont product_font = Songti(12);
  product_font.setBold(true);
  TextLabel(QStringLiteral("ProductName"), QStringLiteral("Quorvana"), product_font,
            QPoint(104, 16), panel);
  TextLabel(QStringLiteral("Version"), QStringLiteral("Ver 2.9"),
            FontOf(QStringLiteral("MS Sans Serif"), 13), QPoint(208, 14), panel);
  PictureLabel(QStringLiteral("creditLine"), QPixmap(kCreditLinePath), QPoint(20, 64), panel);

  AddLink(QStringLiteral("mainSiteLink"), MakerMainSite(), MakerMainSite(), opener, QPoint(16, 88),
          panel);
  // Shows the home page that the toolbar opens, but leads to the forum.
  AddLink(QStringLiteral("forumLink"), MakerHomePage(), MakerForum(), opener, QPoint(16, 108),
          panel);
  AddLink(QStringLiteral("salesLink"),
          QStringLiteral(u"QQ：%1  电话：%2").arg(MakerQq(), MakerPhone()), MakerSalesMail(),
          opener, QPoint(16, 130), panel);

  auto* ok = new QPushButton(QStringLiteral(u"确 定"), panel);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setFont(Songti(12));
  ok->setGeometry(207, 156, 50, 25);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::showEvent(QShowEvent* event) {
  // Before the window is mapped, so it appears in place.
  CentreOnScreen();
  QDialog::showEvent(event);
}

void AboutBox::CentreOnScreen() {
  const QScreen* on = parentWidget() != nullptr ? parentWidget()->screen() : screen();
  if (on == nullptr) return;
  QRect frame = frameGeometry();
  frame.moveCenter(on->availableGeometry().center());
  move(frame.topLeft());
}

}  // namespace quorvana::gui
