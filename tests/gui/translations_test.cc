// Qt's Chinese catalogues on a machine whose locale is English: the standard
// buttons, the non-native file dialog and its replace question must read
// Chinese once they are loaded, and a folder without them changes nothing.
//
// The exact wording belongs to the installed Qt, so apart from the two
// buttons every dialog shows, texts are checked for being no longer the
// English originals and for holding Chinese characters.
#include "gui/translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using quorvana::gui::LoadQtChineseTranslations;

namespace {

// True once any UTF-16 unit lies in U+4E00..U+9FFF, the basic CJK Unified Ideographs block;
// letters, punctuation and accelerator marks never count, and an empty string gives false.
bool HasChinese(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) return true;
  }
  return false;
}

// Returns an empty string when the box has no such standard button, so a missing button fails the
// comparison instead of dereferencing null.
QString ButtonText(const QMessageBox& box, QMessageBox::StandardButton which) {
  QAbstractButton* button = box.button(which);
  return button ? button->text() : QString();
}

// Runs `inspect` on the first modal widget of type T once it is open.
template <typename T>
void WhenModalOpens(std::function<void(T&)> inspect) {
  // Polls every 10 ms because the modal widget exists only inside the nested event loop of the
  // call that opens it; callers arm this before that call, and the parentless timer is freed by
  // deleteLater once a match is found.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, inspect] {
    auto* widget = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!widget) return;
    poll->stop();
    poll->deleteLater();
    inspect(*widget);
  });
  poll->start(10);
}

}  // namespace

// Qt Test runs the private slots in declaration order, and translators installed on qApp stay for
// the rest of the run, so the slots after loadsTheInstalledCatalogues see Chinese texts and the
// one before it sees none.
class TranslationsTest final : public QObject {
  Q_OBJECT

 private slots:
  // Runs first, while nothing is installed yet.
  void folderWithoutCataloguesLeavesTextsEnglish() {
    QTemporaryDir empty;
    // An empty folder yields an empty list of loaded files, and the OK button below shows that
    // nothing was installed on the application either.
    QVERIFY(LoadQtChineseTranslations(*qApp, empty.path()).isEmpty());
    QMessageBox box(QMessageBox::Information, QString(), QString(),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(ButtonText(box, QMessageBox::Ok), QStringLiteral("OK"));
  }

  void loadsTheInstalledCatalogues() {
    // The installed Qt's own translations folder; the catalogue check fails with a package hint,
    // so a missing distribution package is not mistaken for a loader fault.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QVERIFY2(QFile::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")),
             qPrintable(QStringLiteral("qtbase_zh_CN.qm missing in ") + folder +
                        QStringLiteral(" (Debian: qt6-translations-l10n)")));
    const QStringList loaded = LoadQtChineseTranslations(*qApp);
    QVERIFY(!loaded.isEmpty());
    QVERIFY(loaded.first().endsWith(QStringLiteral("qtbase_zh_CN.qm")));
    // The qtbase catalogue comes first and the webengine one counts only when the folder holds it:
    // 2 entries with qtwebengine_zh_CN.qm present, 1 without.
    const bool has_webengine = QFile::exists(folder + QStringLiteral("/qtwebengine_zh_CN.qm"));
    QCOMPARE(loaded.size(), has_webengine ? 2 : 1);
  }

  void messageBoxStandardButtonsAreChinese() {
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(ButtonText(box, QMessageBox::Ok), QStringLiteral(u"确定"));
    QCOMPARE(ButtonText(box, QMessageBox::Cancel), QStringLiteral(u"取消"));
    for (auto which : {QMessageBox::Yes, QMessageBox::No}) {
      QVERIFY2(HasChinese(ButtonText(box, which)), qPrintable(ButtonText(box, which)));
    }
    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Open);
    for (auto which : {QDialogButtonBox::Save, QDialogButtonBox::Open}) {
      QVERIFY2(HasChinese(buttons.button(which)->text()),
               qPrintable(buttons.button(which)->text()));
    }
  }

  // Each row pairs an accept mode, stored as int, with the English text its accept button would
  // carry untranslated.
  void fileDialogLabelsAndAcceptButtonAreChinese_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("english_accept");
    QTest::newRow("open") << int(QFileDialog::AcceptOpen) << QStringLiteral("&Open");
    QTest::newRow("save") << int(QFileDialog::AcceptSave) << QStringLiteral("&Save");
  }

  void fileDialogLabelsAndAcceptButtonAreChinese() {
    QFETCH(int, mode);
    QFETCH(QString, english_accept);
    QFileDialog dialog;
    // Qt's widget-based dialog takes its texts from Qt's catalogues and has the named QLabel and
    // QDialogButtonBox children looked up below, which a native dialog would not.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(static_cast<QFileDialog::AcceptMode>(mode));
    dialog.show();
    const struct {
      const char* name;
      const char* english;
    } labels[] = {{"lookInLabel", "Look in:"},
                  {"fileNameLabel", "File &name:"},
                  {"fileTypeLabel", "Files of type:"}};
    for (const auto& label : labels) {
      auto* widget = dialog.findChild<QLabel*>(QLatin1String(label.name));
      QVERIFY2(widget, label.name);
      QVERIFY2(widget->text() != QLatin1String(label.english), qPrintable(widget->text()));
      QVERIFY2(HasChinese(widget->text()), qPrintable(widget->text()));
    }
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(box);
    const QList<QAbstractButton*> buttons = box->buttons();
    QVERIFY(!buttons.isEmpty());
    for (QAbstractButton* button : buttons) {
      QVERIFY2(button->text() != english_accept, qPrintable(button->text()));
      QVERIFY2(HasChinese(button->text()), qPrintable(button->text()));
    }
  }

  // Saving over an existing file asks first; that question is Qt's, too.
  void replaceQuestionIsChinese() {
    QTemporaryDir folder;
    // An empty file under the name typed below, so accepting in save mode finds that it exists and
    // asks before replacing it.
    QFile existing(folder.filePath(QStringLiteral("list.txt")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    QFileDialog dialog(nullptr, QString(), folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
        ->setText(QStringLiteral("list.txt"));

    QString question;
    QStringList buttons;
    // Armed before accept, since accept opens the question as a modal box; the callback records
    // the text and every button's caption, then answers No to close it.
    WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
      question = box.text();
      for (QAbstractButton* button : box.buttons()) buttons << button->text();
      box.button(QMessageBox::No)->click();
    });
    // invokeMethod with the default connection calls the accept slot directly on this thread, so
    // the question is asked and answered before it returns.
    QMetaObject::invokeMethod(&dialog, "accept");
    QTRY_VERIFY(!question.isEmpty());
    // The file name goes into the question unchanged, so it must appear even though the English
    // sentence around it must not.
    QVERIFY2(question.contains(QStringLiteral("list.txt")), qPrintable(question));
    QVERIFY2(!question.contains(QStringLiteral("Do you want to replace it?")),
             qPrintable(question));
    QVERIFY2(HasChinese(question), qPrintable(question));
    for (const QString& text : buttons) QVERIFY2(HasChinese(text), qPrintable(text));
    QVERIFY(dialog.isVisible());  // "No" keeps the dialog open
  }
};

int main(int argc, char* argv[]) {
  // An English machine: the catalogues must be loaded regardless.
  qputenv("LC_ALL", "C");
  qputenv("LANGUAGE", "en");
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  // Built after the environment and the default QLocale are set, so the application starts English
  // and only the loader can bring Chinese in.
  QApplication app(argc, argv);
  TranslationsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "translations_test.moc"
