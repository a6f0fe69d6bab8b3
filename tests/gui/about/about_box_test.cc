// The about box (its pictures, layout, links and closing) and the maker
// commands that open addresses and show the box.
#include "gui/about/about_box.h"

#include <QApplication>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "gui/about/hyperlink_label.h"
#include "gui/about/maker_commands.h"
#include "gui/about/maker_links.h"
#include "gui/maker_info.h"
#include "recording_opener.h"

using quorvana::gui::AboutBox;
using quorvana::gui::HyperlinkLabel;
using quorvana::gui::MakerCommands;
using quorvana::testing::RecordingOpener;

namespace {

// Searches all descendants by object name and aborts the run with qFatal when none matches, so a
// renamed control fails loudly instead of dereferencing null. T defaults to QWidget for callers
// that need only geometry.
template <typename T = QWidget>
T& Child(const QWidget& parent, const char* name) {
  T* child = parent.findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) qFatal("no child %s", name);
  return *child;
}

// Masks off the alpha byte so colours compare as plain 0xRRGGBB; opaque blue 0xFF0000FF becomes
// 0x0000FF.
QRgb Rgb(const QColor& colour) { return colour.rgb() & 0xFFFFFF; }

}  // namespace

class AboutBoxTest final : public QObject {
  Q_OBJECT

 private slots:
  void JpegReaderDecodesThePictures_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("logo") << AboutBox::kLogoPath << QSize(66, 46);
    QTest::newRow("credit line") << AboutBox::kCreditLinePath << QSize(188, 18);
  }
  void JpegReaderDecodesThePictures() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // Without Qt's JPEG plugin (libjpeg) the box would show two blank holes.
    QVERIFY2(QImageReader::supportedImageFormats().contains("jpg"),
             "Qt's JPEG image plugin is missing (Debian: qt6-image-formats-plugins / libqt6gui6)");
    AboutBox box(RecordingOpener().Opener());  // registers the resources
    // The format is checked before reading, so a file that is present but not JPEG fails on the
    // format comparison rather than on its size.
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
  }

  void WindowSettings() {
    RecordingOpener opener;
    AboutBox box(opener.Opener());
    QCOMPARE(box.objectName(), QStringLiteral("aboutBox"));
    QCOMPARE(box.windowTitle(), QStringLiteral(u"关于本软件"));
    QCOMPARE(box.size(), QSize(280, 217));
    QVERIFY(!box.windowIcon().isNull());
    const Qt::WindowFlags flags = box.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    // Not deleting on close is what lets ClosingOnlyHidesIt and the about command show the same
    // object again.
    QVERIFY(!box.testAttribute(Qt::WA_DeleteOnClose));

    // One panel filling the box, with a sunken box bevel.
    box.show();
    const auto& panel = Child<QFrame>(box, "aboutPanel");
    QCOMPARE(panel.geometry(), box.rect());
    QCOMPARE(panel.frameShape(), QFrame::Box);
    QCOMPARE(panel.frameShadow(), QFrame::Sunken);

    // Centred on the screen every time it is shown, also after a move.
    const QPoint centre = box.screen()->availableGeometry().center();
    // A tolerance of 2 in summed x and y offset absorbs rounding when an odd width or height is
    // halved.
    QVERIFY((box.frameGeometry().center() - centre).manhattanLength() <= 2);
    box.hide();
    // Moving to the corner while hidden proves the centring is redone on each show, not only at
    // construction.
    box.move(0, 0);
    box.show();
    QVERIFY((box.frameGeometry().center() - centre).manhattanLength() <= 2);
  }

  void ControlsAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("size");  // empty: sized to its text
    QTest::addColumn<QString>("text");
    // Picture rows carry empty text and a fixed size; text rows carry QSize(), so those controls
    // must match their sizeHint.
    QTest::newRow("logo") << "ProgramIcon" << QPoint(20, 8) << QSize(66, 46) << "";
    QTest::newRow("product") << "ProductName" << QPoint(104, 16) << QSize() << "Quorvana";
    QTest::newRow("version") << "Version" << QPoint(208, 14) << QSize() << "Ver 2.9";
    QTest::newRow("credit line") << "creditLine" << QPoint(20, 64) << QSize(188, 18) << "";
    QTest::newRow("link 1") << "mainSiteLink" << QPoint(16, 88) << QSize()
                            << quorvana::gui::MakerMainSite();
    QTest::newRow("link 3") << "forumLink" << QPoint(16, 108) << QSize()
                            << quorvana::gui::MakerHomePage();
    QTest::newRow("link 2") << "salesLink" << QPoint(16, 130) << QSize()
                            << QStringLiteral(u"QQ：55501990  电话：010-5555-0199");
    QTest::newRow("OK") << "OKButton" << QPoint(207, 156) << QSize(50, 25)
                        << QStringLiteral(u"确 定");
  }
  void ControlsAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QPoint, at);
    QFETCH(QSize, size);
    QFETCH(QString, text);
    AboutBox box(RecordingOpener().Opener());
    box.show();
    const auto& panel = Child(box, "aboutPanel");
    auto* control = panel.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget(), &panel);
    QCOMPARE(control->pos(), at);
    // An empty expected size means sized to its text. The product label, for example, is compared
    // with its own sizeHint.
    QCOMPARE(control->size(), size.isEmpty() ? control->sizeHint() : size);
    // Every control must lie wholly inside the panel, so none is clipped by the panel's edge.
    QVERIFY(panel.rect().contains(control->geometry()));
    if (auto* label = qobject_cast<QLabel*>(control)) {
      QCOMPARE(label->text(), text);
      // A failed load leaves a null pixmap of size 0x0, which fails this comparison.
      if (text.isEmpty()) QCOMPARE(label->pixmap().size(), size);  // a picture, not a hole
    } else {
      // Every row that is not a QLabel is the OK button, so this cast is non-null for the rows
      // given.
      QCOMPARE(qobject_cast<QPushButton*>(control)->text(), text);
    }
  }

  void CaptionsInBlue() {
    AboutBox box(RecordingOpener().Opener());
    const auto& product = Child<QLabel>(box, "ProductName");
    const auto& version = Child<QLabel>(box, "Version");
    // Both captions must be pure blue, 0x0000FF, once Rgb has dropped the alpha.
    QCOMPARE(Rgb(product.palette().color(QPalette::WindowText)), 0x0000FFu);
    QCOMPARE(Rgb(version.palette().color(QPalette::WindowText)), 0x0000FFu);
    QVERIFY(product.font().bold());
    QCOMPARE(product.font().pixelSize(), 12);
    QCOMPARE(version.font().pixelSize(), 13);
    QCOMPARE(Child<QPushButton>(box, "OKButton").font().pixelSize(), 12);
    // Chinese text must find glyphs on a Debian desktop without 宋体.
    QVERIFY(product.font().families().contains(QStringLiteral("WenQuanYi Micro Hei")));
  }

  void LogoIsDrawnTransparent() {
    AboutBox box(RecordingOpener().Opener());
    const QImage logo = Child<QLabel>(box, "ProgramIcon").pixmap().toImage();
    QCOMPARE(logo.size(), QSize(66, 46));
    // Two opposite corners of the picture's white ground must be fully transparent while a point
    // in the blue square stays opaque, so only the ground loses its opacity, not the whole image.
    QCOMPARE(qAlpha(logo.pixel(0, 45)), 0);  // the white ground
    QCOMPARE(qAlpha(logo.pixel(65, 0)), 0);
    QCOMPARE(qAlpha(logo.pixel(10, 10)), 255);  // the blue square
  }

  void EachLinkOpensItsOwnTarget_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    QTest::newRow("main site") << "mainSiteLink" << quorvana::gui::MakerMainSite();
    QTest::newRow("forum") << "forumLink" << quorvana::gui::MakerForum();
    QTest::newRow("sales mail") << "salesLink" << quorvana::gui::MakerSalesMail();
  }
  void EachLinkOpensItsOwnTarget() {
    QFETCH(QString, name);
    QFETCH(QString, target);
    RecordingOpener opener;
    AboutBox box(opener.Opener());
    box.show();
    auto* link = box.findChild<HyperlinkLabel*>(name);
    QVERIFY(link != nullptr);
    // A press alone, not a full click, is enough to open the target.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(2, 2));
    // The recorder must hold exactly one URL. For the salesLink row that URL is the mail target,
    // though the caption shows other contact text.
    QCOMPARE(opener.opened, QList<QUrl>{QUrl(target)});
    QVERIFY(link->Visited());
  }

  void ClosingOnlyHidesIt_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Return") << "return";
    QTest::newRow("OK button") << "ok";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
  }
  void ClosingOnlyHidesIt() {
    QFETCH(QString, how);
    AboutBox box(RecordingOpener().Opener());
    auto& ok = Child<QPushButton>(box, "OKButton");
    // Being the default button is what lets Enter and Return close the box through OK.
    QVERIFY(ok.isDefault());
    box.show();
    // Waits until the box is reported visible before any key or click is sent.
    QTRY_VERIFY(box.isVisible());
    if (how == u"enter") QTest::keyClick(&box, Qt::Key_Enter);
    if (how == u"return") QTest::keyClick(&box, Qt::Key_Return);
    if (how == u"ok") QTest::mouseClick(&ok, Qt::LeftButton);
    if (how == u"escape") QTest::keyClick(&box, Qt::Key_Escape);
    if (how == u"close") box.close();
    QVERIFY(!box.isVisible());
    // Kept for the next showing, unchanged.
    box.show();
    QVERIFY(box.isVisible());
    // The unchanged size after reshowing shows that hiding neither resized nor rebuilt the box.
    QCOMPARE(box.size(), QSize(280, 217));
  }

  void CommandsOpenTheMakersAddresses() {
    RecordingOpener opener;
    AboutBox box(opener.Opener());
    MakerCommands commands(box, opener.Opener());
    commands.OpenHomePage();
    commands.ContactMaker();
    // The order matters: opened[0] is the home page and opened[1] the mail address, which the
    // scheme checks below rely on.
    QCOMPARE(opener.opened,
             (QList<QUrl>{QUrl(quorvana::gui::MakerHomePage()), QUrl(quorvana::gui::MakerMail())}));
    QCOMPARE(opener.opened[0].scheme(), QStringLiteral("http"));
    QCOMPARE(opener.opened[1].scheme(), QStringLiteral("mailto"));
    // The home page is what the home-page link shows, not where it leads.
    const auto& forum_link = Child<HyperlinkLabel>(box, "forumLink");
    // The forum link's caption equals the address OpenHomePage opened, while its Url differs.
    QCOMPARE(QUrl(forum_link.text()), opener.opened[0]);
    QVERIFY(forum_link.Url() != opener.opened[0]);
    // No browser: nothing shown, nothing thrown.
    opener.result = false;
    commands.OpenHomePage();
    // With the opener answering false, no modal widget may appear, so a failed open stays silent.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }

  void AboutCommandShowsTheOneBoxModally() {
    QWidget main_window;
    main_window.show();
    // main_window owns and deletes the box. The count of AboutBox children at the end proves both
    // showings reused it.
    auto* box = new AboutBox(RecordingOpener().Opener(), &main_window);
    MakerCommands commands(*box, RecordingOpener().Opener());
    // Timer ticks (a crawl) go on while the box is open.
    int ticks = 0;
    QTimer crawl;
    connect(&crawl, &QTimer::timeout, [&ticks] { ++ticks; });
    crawl.start(5);

    // Two rounds show that the modal loop restarts on a box that was hidden, not destroyed.
    for (int showing = 0; showing < 2; ++showing) {
      bool checked = false;
      // The single shot runs inside ShowAbout's modal loop. After its checks, Return hides the
      // box, which ends the loop, so ShowAbout returns with checked already true.
      QTimer::singleShot(0, box, [&] {
        QVERIFY(box->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), box);
        // Asked again while open (from the tray menu): no second modal loop.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Recursive")));
        commands.ShowAbout();
        QVERIFY(box->isVisible());
        const int ticks_then = ticks;
        // More than two ticks after ticks_then proves the 5 ms timer keeps firing while the modal
        // loop runs. QTRY keeps spinning events until then or its timeout.
        QTRY_VERIFY(ticks > ticks_then + 2);
        checked = true;
        QTest::keyClick(box, Qt::Key_Return);
      });
      commands.ShowAbout();
      QVERIFY(checked);
      QVERIFY(!box->isVisible());
    }
    QCOMPARE(main_window.findChildren<AboutBox*>().size(), 1);
  }
};

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
