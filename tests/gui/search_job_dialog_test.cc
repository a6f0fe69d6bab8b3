// The "关键词列表…" dialog: what it opens with, what it says it drops, when
// "搜索" can run, and keyword files of either encoding.
#include "gui/search_job_dialog.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "browser/gbk_qt.h"
#include "scripted_dialogs.h"

using quorvana::LastJob;
using quorvana::browser::ToGbk;
using quorvana::gui::SearchJobDialog;
using quorvana::gui::testing::ScriptedDialogs;

namespace {

std::string Gbk(const QString& text) { return ToGbk(text); }

template <typename T>
T* Child(const SearchJobDialog& dialog, const char* name) {
  T* child = dialog.findChild<T*>(QLatin1String(name));
  if (!child) qFatal("no child %s", name);
  return child;
}

QCheckBox* PortalCheck(const SearchJobDialog& dialog, const QString& portal) {
  for (QCheckBox* check : dialog.findChildren<QCheckBox*>(QStringLiteral("jobPortalCheck"))) {
    if (check->text() == portal) return check;
  }
  qFatal("no portal box");
}

}  // namespace

class SearchJobDialogTest final : public QObject {
  Q_OBJECT

 private slots:
  // It opens with the last job; the job it gives holds each keyword once and
  // the ticked portals in the portals' order, whatever order they came in.
  void opensWithTheJobAndGivesItBackInOrder() {
    ScriptedDialogs dialogs;
    const LastJob last{{Gbk(QStringLiteral(u"东莞 模具")), Gbk(QStringLiteral(u"深圳 机械"))},
                       {Gbk(QStringLiteral(u"万国商业")), Gbk(QStringLiteral(u"阿里巴巴"))},
                       3};
    SearchJobDialog dialog(last, dialogs);
    QCOMPARE(Child<QPlainTextEdit>(dialog, "jobKeywordsEdit")->toPlainText(),
             QStringLiteral(u"东莞 模具\n深圳 机械"));
    QVERIFY(PortalCheck(dialog, QStringLiteral(u"阿里巴巴"))->isChecked());
    QVERIFY(!PortalCheck(dialog, QStringLiteral(u"慧聪中国"))->isChecked());
    QVERIFY(PortalCheck(dialog, QStringLiteral(u"万国商业"))->isChecked());
    QCOMPARE(Child<QSpinBox>(dialog, "jobPageLimitSpin")->value(), 3);
    QCOMPARE(dialog.job().keywords, last.keywords);
    QCOMPARE(dialog.job().portals,
             (std::vector{Gbk(QStringLiteral(u"阿里巴巴")), Gbk(QStringLiteral(u"万国商业"))}));
    QCOMPARE(dialog.job().page_limit, 3);
    // 0 reads each search to the end of its results, and says so.
    Child<QSpinBox>(dialog, "jobPageLimitSpin")->setValue(0);
    QCOMPARE(Child<QSpinBox>(dialog, "jobPageLimitSpin")->text(),
             QStringLiteral(u"0（到结果末尾）"));
  }

  // The note counts what the job will run and what the text drops; "搜索"
  // needs a keyword and a portal.
  void noteAndSearchButtonFollowTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("second_portal");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("can_search");
    QTest::newRow("clean") << QStringLiteral(u"a\nb") << true
                           << QStringLiteral(u"2个关键词，4个搜索") << true;
    QTest::newRow("blank and repeated")
        << QStringLiteral(u" a \n\n\r\nb\na\n") << false
        << QStringLiteral(u"2个关键词，2个搜索；已去掉2个空行、1个重复的关键词") << true;
    QTest::newRow("only blank") << QStringLiteral(u"\n  \n") << true
                                << QStringLiteral(
                                       u"0个关键词，0个搜索；已去掉2个空行、0个重复的关键词")
                                << false;
  }

  void noteAndSearchButtonFollowTheText() {
    QFETCH(QString, text);
    QFETCH(bool, second_portal);
    ScriptedDialogs dialogs;
    SearchJobDialog dialog({{}, {Gbk(QStringLiteral(u"阿里巴巴"))}, 0}, dialogs);
    PortalCheck(dialog, QStringLiteral(u"慧聪中国"))->setChecked(second_portal);
    Child<QPlainTextEdit>(dialog, "jobKeywordsEdit")->setPlainText(text);
    QTEST(Child<QLabel>(dialog, "jobNoteLabel")->text(), "note");
    QTEST(Child<QPushButton>(dialog, "jobSearchButton")->isEnabled(), "can_search");
  }

  void noPortalNoSearch() {
    ScriptedDialogs dialogs;
    SearchJobDialog dialog({{"a"}, {Gbk(QStringLiteral(u"阿里巴巴"))}, 0}, dialogs);
    QVERIFY(Child<QPushButton>(dialog, "jobSearchButton")->isEnabled());
    PortalCheck(dialog, QStringLiteral(u"阿里巴巴"))->setChecked(false);
    QVERIFY(!Child<QPushButton>(dialog, "jobSearchButton")->isEnabled());
  }

  // A GBK file's keywords go under those typed, repeats dropped with a note;
  // a file that is no text is refused and leaves the keywords alone.
  void loadsKeywordFiles() {
    QTemporaryDir dir;
    QFile gbk(dir.filePath(QStringLiteral(u"关键词.txt")));
    QVERIFY(gbk.open(QIODevice::WriteOnly));
    gbk.write(QByteArray::fromStdString(Gbk(QStringLiteral(u"东莞 模具\r\n深圳 机械\r\n"))));
    gbk.close();
    QFile binary(dir.filePath(QStringLiteral("image.png")));
    QVERIFY(binary.open(QIODevice::WriteOnly));
    binary.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    binary.close();

    ScriptedDialogs dialogs;
    SearchJobDialog dialog({{Gbk(QStringLiteral(u"深圳 机械"))}, {}, 0}, dialogs);
    dialogs.file_answer.path = gbk.fileName();
    QTest::mouseClick(Child<QPushButton>(dialog, "loadKeywordsButton"), Qt::LeftButton);
    QCOMPARE(dialog.job().keywords,
             (std::vector{Gbk(QStringLiteral(u"深圳 机械")), Gbk(QStringLiteral(u"东莞 模具"))}));
    QVERIFY(Child<QLabel>(dialog, "jobNoteLabel")->text().contains(QStringLiteral(u"1个重复")));

    dialogs.file_answer.path = binary.fileName();
    QTest::mouseClick(Child<QPushButton>(dialog, "loadKeywordsButton"), Qt::LeftButton);
    QCOMPARE(dialogs.errors.size(), 1);
    QCOMPARE(dialog.job().keywords.size(), 2u);
    QVERIFY(dialogs.messages.isEmpty());
  }
};

QTEST_MAIN(SearchJobDialogTest)
#include "search_job_dialog_test.moc"
