// The real message boxes: captions, icons, button texts, the default button
// and what Escape answers. Each box is inspected and answered from a timer
// while its modal loop runs.
#include "gui/qt_dialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using quorvana::gui::QtDialogs;

namespace {

// Both Message and Error are expected to show this caption, so the two checks in
// messageAndErrorCarryTheApplicationTitle compare against this one value.
const QString kTitle = QStringLiteral(u"『Quorvana』 V2.9");

// Runs `inspect` on the message box once it is open.
void WhenBoxOpens(std::function<void(QMessageBox&)> inspect) {
  // The timer has no parent and outlives this function. It polls every 10 ms until a modal message
  // box is up. It must be armed before the dialog call, because that call blocks in the box's
  // modal loop, where only timers and events still run.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, inspect] {
    // activeModalWidget gives whatever modal widget is on top; the cast yields null for anything
    // that is not a QMessageBox, and that tick is skipped.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    // Stopping before inspect matters: inspect answers the box and ends its loop, and a
    // still-running timer would also seize the next box opened in the same test.
    poll->stop();
    poll->deleteLater();
    inspect(*box);
  });
  poll->start(10);
}

// Sorting makes the comparison independent of the order in which QMessageBox lays out its buttons.
QStringList ButtonTexts(const QMessageBox& box) {
  QStringList texts;
  for (QAbstractButton* button : box.buttons()) texts << button->text();
  texts.sort();
  return texts;
}

}  // namespace

class QtDialogsTest final : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives the key sent to the box and what Confirm must return: Return takes the default
  // button, Escape the box's escape answer.
  void confirmAsksWithYesAsDefaultAndEscapeAsNo_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("answer");
    QTest::newRow("Enter takes the default") << int(Qt::Key_Return) << true;
    QTest::newRow("Escape answers No") << int(Qt::Key_Escape) << false;
  }

  void confirmAsksWithYesAsDefaultAndEscapeAsNo() {
    QFETCH(int, key);
    QString caption;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString default_button;
    // The lambda captures by reference and runs inside Confirm's modal loop, so every local is
    // filled before the checks below read it.
    WhenBoxOpens([&](QMessageBox& box) {
      caption = box.windowTitle();
      buttons = ButtonTexts(box);
      icon = box.icon();
      // With no default button set this yields an empty string, so the comparison fails instead of
      // dereferencing null.
      default_button = box.defaultButton() ? box.defaultButton()->text() : QString();
      QTest::keyClick(&box, static_cast<Qt::Key>(key));
    });
    QtDialogs dialogs;
    QTEST(dialogs.Confirm(nullptr, QStringLiteral(u"确认退出Quorvana吗？")), "answer");
    QCOMPARE(caption, QStringLiteral(u"确认"));
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(buttons, (QStringList{QStringLiteral(u"否[&N]"), QStringLiteral(u"是[&Y]")}));
    QCOMPARE(default_button, QStringLiteral(u"是[&Y]"));
  }

  // Two boxes in turn, each with its own armed poll: the message is answered by clicking its only
  // button, the error by Return.
  void messageAndErrorCarryTheApplicationTitle() {
    QString caption;
    QStringList buttons;
    WhenBoxOpens([&](QMessageBox& box) {
      caption = box.windowTitle();
      buttons = ButtonTexts(box);
      box.buttons().first()->click();
    });
    QtDialogs dialogs;
    dialogs.Message(nullptr, QStringLiteral(u"起始搜索页数超过最大值！"));
    QCOMPARE(caption, kTitle);
    QCOMPARE(buttons, QStringList{QStringLiteral(u"确定")});

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    WhenBoxOpens([&](QMessageBox& box) {
      caption = box.windowTitle();
      icon = box.icon();
      text = box.text();
      QTest::keyClick(&box, Qt::Key_Return);
    });
    dialogs.Error(nullptr, QStringLiteral("File access denied."));
    QCOMPARE(caption, kTitle);
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(text, QStringLiteral("File access denied."));
  }

  // A name typed without extension takes the extension of the picked format.
  void saveFileAddsThePickedFormatsExtension_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("list") << 0 << QStringLiteral(u"名录") << QStringLiteral(u"名录.txt");
    QTest::newRow("csv") << 1 << QStringLiteral(u"名录") << QStringLiteral(u"名录.csv");
    QTest::newRow("all files") << 2 << QStringLiteral("rows") << QStringLiteral("rows.txt");
    QTest::newRow("typed") << 1 << QStringLiteral("rows.dat") << QStringLiteral("rows.dat");
  }

  void saveFileAddsThePickedFormatsExtension() {
    QFETCH(int, filter);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, filter, name] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      poll->stop();
      poll->deleteLater();
      // As a user's pick: activation, not only a new current index.
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      types->setCurrentIndex(filter);
      emit types->activated(filter);
      emit types->textActivated(types->itemText(filter));
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
      // Calling accept through the meta-object runs the dialog's own accept handling and ends
      // SaveFile's modal loop with the typed name.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    poll->start(10);
    QtDialogs dialogs;
    quorvana::gui::FileDialogRequest request;
    request.folder = folder.path();
    request.default_extension = QStringLiteral("txt");
    request.filters = {QStringLiteral(u"名录列表 (*.txt)"), QStringLiteral(u"CSV 表格 (*.csv)"),
                       QStringLiteral("All files(*.*)")};
    quorvana::gui::FileDialogAnswer answer = dialogs.SaveFile(nullptr, request);
    QCOMPARE(answer.filter_index, filter);
    // Only the file name is compared, because the temporary folder differs on every run.
    QCOMPARE(QFileInfo(answer.path).fileName(), expected);
  }
};

QTEST_MAIN(QtDialogsTest)
#include "qt_dialogs_test.moc"
