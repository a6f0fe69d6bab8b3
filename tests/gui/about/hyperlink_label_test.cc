// The hyperlink label: its three colours, its look, and what a press opens.
#include "gui/about/hyperlink_label.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QTest>

#include "recording_opener.h"

using quorvana::gui::HyperlinkLabel;
using quorvana::testing::RecordingOpener;

namespace {

// The colour test's caption lacks this address's trailing slash, showing that caption and target
// are separate values.
const QUrl kAddress(QStringLiteral("http://www.example.com/"));

// Reads the WindowText role and drops alpha so the result compares directly with kNormalColour,
// kHoverColour and kVisitedColour.
QRgb CaptionColour(const QLabel& label) {
  return label.palette().color(QPalette::WindowText).rgb() & 0xFFFFFF;
}

void Enter(QWidget& widget) {
  // Sends a synthetic enter at local point (2,2) straight to the widget, so no real pointer
  // movement is needed.
  QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)));
  QApplication::sendEvent(&widget, &event);
}

void Leave(QWidget& widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(&widget, &event);
}

// Plays a space-separated list of "enter", "leave" and "press".
void Play(HyperlinkLabel& label, const QString& steps) {
  // Repeated spaces are skipped and unknown words ignored. "enter press leave", for example, sends
  // an enter, a left press at (2,2), then a leave.
  for (const QString& step : steps.split(u' ', Qt::SkipEmptyParts)) {
    if (step == u"enter") Enter(label);
    if (step == u"leave") Leave(label);
    if (step == u"press") QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(2, 2));
  }
}

}  // namespace

class HyperlinkLabelTest final : public QObject {
  Q_OBJECT

 private slots:
  // Hovering always shows red. A press marks the label visited, after which it shows fuchsia
  // whenever the pointer is away, across any later enters and leaves.
  void ColourFollowsPointerAndStaysVisited_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<uint>("colour");
    const uint blue = HyperlinkLabel::kNormalColour;
    const uint red = HyperlinkLabel::kHoverColour;
    const uint fuchsia = HyperlinkLabel::kVisitedColour;
    QTest::newRow("untouched") << "" << blue;
    QTest::newRow("pointer over") << "enter" << red;
    QTest::newRow("pointer gone") << "enter leave" << blue;
    // A press while hovered keeps red; the visited colour appears only once the pointer leaves.
    QTest::newRow("clicked, pointer still over") << "enter press" << red;
    QTest::newRow("clicked, pointer gone") << "enter press leave" << fuchsia;
    QTest::newRow("clicked, over it again") << "enter press leave enter" << red;
    QTest::newRow("clicked, for good") << "enter press leave enter leave enter leave" << fuchsia;
  }
  void ColourFollowsPointerAndStaysVisited() {
    QFETCH(QString, steps);
    QFETCH(uint, colour);
    RecordingOpener opener;
    HyperlinkLabel label(QStringLiteral("http://www.example.com"), kAddress, opener.Opener());
    Play(label, steps);
    QCOMPARE(CaptionColour(label), colour);
  }

  void LooksLikeALink() {
    RecordingOpener opener;
    HyperlinkLabel label(QStringLiteral(u"QQ：1234  电话：010-5555-0199"), kAddress,
                         opener.Opener());
    QVERIFY(label.font().bold());
    QVERIFY(label.font().underline());
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
    // Plain text keeps characters in the caption from being read as rich-text markup.
    QCOMPARE(label.textFormat(), Qt::PlainText);
    // Sized to its caption, also after the font changes.
    QCOMPARE(label.size(), label.sizeHint());
    // The width must cover the caption's full advance, so no character is cut off.
    QVERIFY(label.width() >= QFontMetrics(label.font()).horizontalAdvance(label.text()));
    const int before = label.width();
    QFont bigger = label.font();
    bigger.setPixelSize(24);
    label.setFont(bigger);
    // Changing the font must resize the label to its new sizeHint, so the 24-pixel font widens it.
    QVERIFY(label.width() > before);
    QCOMPARE(label.size(), label.sizeHint());
  }

  void LeftPressOpensItsAddress_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left") << Qt::LeftButton << true;
    QTest::newRow("right") << Qt::RightButton << false;
    QTest::newRow("middle") << Qt::MiddleButton << false;
  }
  void LeftPressOpensItsAddress() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, opens);
    RecordingOpener opener;
    HyperlinkLabel label(QStringLiteral("link"), kAddress, opener.Opener());
    QTest::mousePress(&label, button, {}, QPoint(2, 2));
    // Only the left button opens the address and marks the label visited; right and middle do
    // neither.
    QCOMPARE(opener.opened, opens ? QList<QUrl>{kAddress} : QList<QUrl>{});
    QCOMPARE(label.Visited(), opens);
    // Each press asks again, as a user clicking twice expects.
    QTest::mousePress(&label, button, {}, QPoint(2, 2));
    // A second left press records the address again, giving 2 entries; other buttons still give 0.
    QCOMPARE(opener.opened.size(), opens ? 2 : 0);
  }

  void FailedOpenShowsNothing() {
    RecordingOpener opener;
    opener.result = false;
    QWidget window;
    auto* label = new HyperlinkLabel(QStringLiteral("link"), kAddress, opener.Opener(), &window);
    window.show();
    // Counting top-level widgets before the press means any dialog the failure raised would raise
    // the count.
    const auto windows_before = QApplication::topLevelWidgets().size();
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(opener.opened.size(), 1);
    // Lets any posted dialog appear before the count is taken again.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::topLevelWidgets().size(), windows_before);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // A failed open still marks the label visited, so it turns fuchsia once the pointer leaves.
    QVERIFY(label->Visited());
    Leave(*label);
    QCOMPARE(CaptionColour(*label), HyperlinkLabel::kVisitedColour);
  }
};

QTEST_MAIN(HyperlinkLabelTest)
#include "hyperlink_label_test.moc"
