// The two list-tool windows: their controls as the user first sees them, a
// run with the file dialogs answered, Cancel, and errors shown as dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "answering_dialogs.h"
#include "gui/tools/fax_tidier_window.h"
#include "gui/tools/field_converter_window.h"
#include "gui/tools/tool_window.h"

using quorvana::gui::FaxTidierWindow;
using quorvana::gui::FieldConverterWindow;
using quorvana::gui::FromLegacyFilter;
using quorvana::gui::testing::AnsweringDialogs;

namespace {

// Returns a reference so callers can chain calls. A missing child stops the whole run through
// qFatal instead of failing one test. T defaults to QWidget where only existence matters.
template <typename T = QWidget>
T& Child(const QWidget& parent, const QString& name) {
  T* child = parent.findChild<T*>(name);
  if (child == nullptr) qFatal("no child %s", qPrintable(name));
  return *child;
}

// A file that cannot be opened reads as "<missing>", so a failed comparison prints a visible cause
// rather than an empty array.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

// On failure QVERIFY returns only from this helper; the caller keeps going, but the test is still
// marked failed.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A run asks the dialogs for an input path and then an output path, so tests queue paths in pairs;
// an empty or exhausted queue acts as Cancel.
void Click(const QWidget& window) { Child<QToolButton>(window, "runButton").click(); }

const QString kConvertedMessage = "输入文件是UTF-8编码，已经转换为GBK编码处理。";

// Runs `window` on a GBK list, on its UTF-8 twin and on a file that is no
// text. The UTF-8 list gives the GBK list's output and tells the user once;
// the other file is refused by name and no output appears. `shown` is what
// the window shows of its last run (the count or the status text).
template <typename Window, typename Shown>
void CheckInputKinds(Window& window, AnsweringDialogs& dialogs, const QByteArray& gbk,
                     const QByteArray& utf8, Shown shown) {
  QTemporaryDir dir;
  WriteFile(dir.filePath("gbk.txt"), gbk);
  WriteFile(dir.filePath("utf8.txt"), utf8);
  // A binary file that is not text, used to check the refusal.
  WriteFile(dir.filePath("image.png"), QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0", 20));

  // The GBK run comes first. It must raise no message, and what it shows is kept as the reference
  // for later runs.
  dialogs.paths << dir.filePath("gbk.txt") << dir.filePath("gbk.out");
  Click(window);
  QCOMPARE(dialogs.messages, QStringList());
  const QString shown_for_gbk = shown();
  dialogs.paths << dir.filePath("utf8.txt") << dir.filePath("utf8.out");
  Click(window);
  QCOMPARE(dialogs.errors, QStringList());
  QCOMPARE(dialogs.messages, QStringList{kConvertedMessage});
  // Without the non-empty check, two empty outputs would also compare equal.
  QVERIFY(!ReadFile(dir.filePath("gbk.out")).isEmpty());
  QCOMPARE(ReadFile(dir.filePath("utf8.out")), ReadFile(dir.filePath("gbk.out")));
  QCOMPARE(shown(), shown_for_gbk);

  // A refused file names itself in the only error and creates no output. It adds no second
  // conversion message and leaves the shown result of the GBK run in place.
  dialogs.paths << dir.filePath("image.png") << dir.filePath("image.out");
  Click(window);
  QCOMPARE(dialogs.errors.size(), 1);
  QVERIFY2(dialogs.errors[0].contains("image.png"), qPrintable(dialogs.errors[0]));
  QVERIFY(!QFile::exists(dir.filePath("image.out")));
  QCOMPARE(dialogs.messages.size(), 1);
  QCOMPARE(shown(), shown_for_gbk);
}

}  // namespace

class ToolWindowsTest final : public QObject {
  Q_OBJECT

 private slots:
  // A caption that already holds a parenthesised pattern is kept unchanged, with or without a
  // space. Otherwise its patterns, with semicolons turned into spaces, are appended in
  // parentheses: "Lists|*.txt;*.lst" gives "Lists (*.txt *.lst)".
  void LegacyFiltersKeepTheirCaptions() {
    QCOMPARE(FromLegacyFilter("Text Files(*.txt)|*.txt"), QStringList{"Text Files(*.txt)"});
    QCOMPARE(FromLegacyFilter("TextFiles(*.txt)|*.txt"), QStringList{"TextFiles(*.txt)"});
    QCOMPARE(FromLegacyFilter("Lists|*.txt;*.lst|All|*"),
             (QStringList{"Lists (*.txt *.lst)", "All (*)"}));
  }

  void ConverterStartsAsDesigned() {
    AnsweringDialogs dialogs;
    FieldConverterWindow window(dialogs);
    QCOMPARE(window.objectName(), QString("fieldConverterWindow"));
    QCOMPARE(window.windowTitle(), QString("数据格式转换工具"));
    QCOMPARE(window.size(), QSize(305, 248));
    QVERIFY(!(window.windowFlags() & Qt::WindowMinMaxButtonsHint));
    QCOMPARE(window.font().pixelSize(), 12);
    QCOMPARE(Child<QToolButton>(window, "runButton").text(), QString("转换名录数据格式项"));
    const char* const names[] = {"companyNameCheck", "contactCheck",  "phoneCheck",
                                 "mobileCheck",      "faxCheck",      "webSiteCheck",
                                 "memberCodeCheck",  "postCodeCheck", "addressCheck"};
    const QStringList captions = {"公司名称", "联系人",   "电话号码", "手机号码", "传真号码",
                                  "互联网站", "网络代码", "邮政编码", "通讯地址"};
    // names and captions are parallel: index k pairs each check box's object name with its
    // caption.
    for (int k = 0; k < 9; ++k) {
      auto& box = Child<QCheckBox>(window, names[k]);
      QCOMPARE(box.text(), captions[k]);
      QVERIFY(!box.isChecked());
    }
    QCOMPARE(Child<QLabel>(window, "countCaption").text(), QString("总数："));
    QCOMPARE(Child<QLineEdit>(window, "countEdit").text(), QString("0"));
    QCOMPARE(Child<QLabel>(window, "separatorCaption").text(), QString("数据项分隔符号："));
    auto& combo = Child<QComboBox>(window, "separatorCombo");
    QVERIFY(combo.isEditable());
    QCOMPARE(combo.currentText(), QString("|"));
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    QCOMPARE(items, (QStringList{"|", ";", ",", ":", "#", "&"}));
  }

  void ConverterRunWritesTheTickedFields() {
    QTemporaryDir dir;
    const QString in = dir.filePath("full.txt");
    const QString out = dir.filePath("分项.txt");  // a Chinese file name on disk
    // "深圳ABC" in GBK, then the other eight fields.
    WriteFile(in,
              "\xC9\xEE\xDB\xDA"
              "ABC|x|1|2|3|WWW.A.COM|7|8|9\r\n");
    AnsweringDialogs dialogs;
    FieldConverterWindow window(dialogs);
    Child<QCheckBox>(window, "companyNameCheck").setChecked(true);
    Child<QCheckBox>(window, "webSiteCheck").setChecked(true);
    // The combo is editable, so the separator may be text that is not among its items.
    Child<QComboBox>(window, "separatorCombo").setCurrentText("，");
    dialogs.paths << in << out;
    Click(window);
    QCOMPARE(dialogs.errors, QStringList());
    // Only the two ticked fields are written, lowercased and joined by the chosen separator, with
    // the CRLF line ending kept.
    QCOMPARE(ReadFile(out), QByteArray("\xC9\xEE\xDB\xDA"
                                       "abc\xA3\xACwww.a.com\r\n"));
    QCOMPARE(Child<QLineEdit>(window, "countEdit").text(), QString("1"));

    QCOMPARE(dialogs.open_requests.size(), 1);
    const auto& open = dialogs.open_requests[0];
    QCOMPARE(open.title, QString("打开所有数据项的名录列表文件"));
    QCOMPARE(open.default_extension, QString("txt"));
    QCOMPARE(open.filters, QStringList{"Text Files(*.txt)"});
    // value(0) yields a default request when no save dialog was asked for, so the comparisons fail
    // instead of indexing out of range.
    const auto& save = dialogs.save_requests.value(0);
    QCOMPARE(save.title, QString("导出为分项数据的名录列表文件"));
    QCOMPARE(save.filters, QStringList{"Text Files(*.txt)"});
    QVERIFY(!save.confirm_overwrite);
  }

  // The first click meets an empty queue, so the open dialog cancels and no save dialog follows.
  // The second cancels at the save dialog, so nothing is written, the count stays 0 and no error
  // is raised.
  void ConverterCancelWritesNothing() {
    QTemporaryDir dir;
    const QString in = dir.filePath("full.txt");
    WriteFile(in, "a|b\r\n");
    AnsweringDialogs dialogs;
    FieldConverterWindow window(dialogs);
    Click(window);  // open dialog cancelled: no save dialog
    QCOMPARE(dialogs.save_requests.size(), 0);
    dialogs.paths << in << QString();  // save dialog cancelled
    Click(window);
    QCOMPARE(dialogs.save_requests.size(), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"full.txt"});
    QCOMPARE(Child<QLineEdit>(window, "countEdit").text(), QString("0"));
    QCOMPARE(dialogs.errors, QStringList());
  }

  // A missing input is reported through the dialogs as "File not found.", and no output file
  // appears.
  void ConverterErrorIsShownAndTheCountStays() {
    QTemporaryDir dir;
    AnsweringDialogs dialogs;
    FieldConverterWindow window(dialogs);
    dialogs.paths << dir.filePath("none.txt") << dir.filePath("out.txt");
    Click(window);
    QCOMPARE(dialogs.errors, QStringList{"File not found."});
    QVERIFY(!QFile::exists(dir.filePath("out.txt")));
    QCOMPARE(Child<QLineEdit>(window, "countEdit").text(), QString("0"));
  }

  void ConverterKeepsItsStateBetweenShowings() {
    AnsweringDialogs dialogs;
    FieldConverterWindow window(dialogs);
    Child<QCheckBox>(window, "phoneCheck").setChecked(true);
    Child<QComboBox>(window, "separatorCombo").setCurrentText("::");
    // The zero-delay single shot fires inside ShowModal's event loop and closes the window. The
    // same object keeps its ticks and separator text for the next showing.
    QTimer::singleShot(0, &window, &QDialog::reject);
    window.ShowModal();
    QVERIFY(window.isHidden());
    QVERIFY(Child<QCheckBox>(window, "phoneCheck").isChecked());
    QCOMPARE(Child<QComboBox>(window, "separatorCombo").currentText(), QString("::"));
  }

  void TidierStartsAsDesigned() {
    AnsweringDialogs dialogs;
    FaxTidierWindow window(dialogs);
    QCOMPARE(window.objectName(), QString("faxTidierWindow"));
    QCOMPARE(window.windowTitle(), QString("传真号格式化整理器"));
    QCOMPARE(window.size(), QSize(318, 268));
    QCOMPARE(Child<QToolButton>(window, "runButton").text(), QString("整理传真号码"));
    QCOMPARE(Child<QLabel>(window, "rejectListCaption").text(), QString("错误电话区号列表"));
    auto& reject_list = Child<QPlainTextEdit>(window, "rejectList");
    QCOMPARE(reject_list.toPlainText(), QString("0999\n0991"));
    QCOMPARE(reject_list.height(), 156);
    Child<QStatusBar>(window, "statusBar");
    QCOMPARE(window.StatusText(), QString());
    // The window holds its own dialog requests. The open dialog has an empty title and the save
    // dialog does not ask to confirm an overwrite.
    QCOMPARE(window.open_dialog().title, QString());
    QCOMPARE(window.open_dialog().filters, QStringList{"TextFiles(*.txt)"});
    QCOMPARE(window.save_dialog().default_extension, QString("txt"));
    QVERIFY(!window.save_dialog().confirm_overwrite);
  }

  // The edited list replaces the default at the next run: 0991 is no longer listed, so its number
  // is kept, and the 0755 number is dropped. The kept numbers lose their separators, and the
  // status shows the count 2.
  void TidierRunUsesTheEditedRejectList() {
    QTemporaryDir dir;
    const QString fax = dir.filePath("fax.txt");
    WriteFile(fax, "0755-12345678\r\n0991-1234567\r\n021 1234 5678\r\n");
    AnsweringDialogs dialogs;
    FaxTidierWindow window(dialogs);
    Child<QPlainTextEdit>(window, "rejectList").setPlainText("0999\n 021\n0755");
    // Because one path is both input and output, the run must read the whole file before writing
    // it.
    dialogs.paths << fax << fax;  // the input file is also the output
    Click(window);
    QCOMPARE(dialogs.errors, QStringList());
    QCOMPARE(ReadFile(fax), QByteArray("09911234567\r\n02112345678\r\n"));
    QCOMPARE(window.StatusText(), QString("2"));
  }

  void TidierCancelAndErrors() {
    QTemporaryDir dir;
    const QString fax = dir.filePath("fax.txt");
    WriteFile(fax, "0755-12345678\r\n");
    AnsweringDialogs dialogs;
    FaxTidierWindow window(dialogs);
    // Cancelling at the save dialog leaves the file and the status untouched.
    dialogs.paths << fax << QString();
    Click(window);
    QCOMPARE(ReadFile(fax), QByteArray("0755-12345678\r\n"));
    QCOMPARE(window.StatusText(), QString());

    const QString missing = dir.filePath("none.txt");
    dialogs.paths << missing << dir.filePath("out.txt");
    Click(window);
    QCOMPARE(dialogs.errors, QStringList{"Cannot open file " + missing + "."});
    QVERIFY(window.tidier().KeptNumbers().empty());

    // The folder "no" does not exist, so the output cannot be created.
    const QString uncreatable = dir.filePath("no/out.txt");
    dialogs.paths << fax << uncreatable;
    Click(window);
    // value(1) gives an empty string if only one error was recorded, so a missing second error
    // fails the comparison cleanly.
    QCOMPARE(dialogs.errors.value(1), "Cannot create file " + uncreatable + ".");
    // The new result is held although it could not be saved; the status keeps
    // its old text.
    QCOMPARE(window.tidier().KeptNumbers().size(), std::size_t{1});
    QCOMPARE(window.StatusText(), QString());
  }

  // Three fields are ticked so that every run writes output worth comparing across encodings.
  void ConverterTakesUtf8ListsAndRefusesOtherFiles() {
    AnsweringDialogs dialogs;
    FieldConverterWindow window(dialogs);
    Child<QCheckBox>(window, "companyNameCheck").setChecked(true);
    Child<QCheckBox>(window, "contactCheck").setChecked(true);
    Child<QCheckBox>(window, "webSiteCheck").setChecked(true);
    // "深圳ABC|张|...", once in GBK and once in UTF-8.
    CheckInputKinds(window, dialogs,
                    "\xC9\xEE\xDB\xDA"
                    "ABC|\xD5\xC5|1|2|3|WWW.A.COM|7|8|9\r\n|x\r\n",
                    "\xE6\xB7\xB1\xE5\x9C\xB3"
                    "ABC|\xE5\xBC\xA0|1|2|3|WWW.A.COM|7|8|9\r\n|x\r\n",
                    [&] { return Child<QLineEdit>(window, "countEdit").text(); });
  }

  // The tidier's shown value is its status text, not a count field.
  void TidierTakesUtf8ListsAndRefusesOtherFiles() {
    AnsweringDialogs dialogs;
    FaxTidierWindow window(dialogs);
    // "０７５５-１２３４５６７８" and a plain number, in GBK and in UTF-8.
    CheckInputKinds(window, dialogs,
                    "\xA3\xB0\xA3\xB7\xA3\xB5\xA3\xB5-12345678\r\n021-87654321\r\n",
                    "\xEF\xBC\x90\xEF\xBC\x97\xEF\xBC\x95\xEF\xBC\x95-12345678\r\n"
                    "021-87654321\r\n",
                    [&] { return window.StatusText(); });
  }
};

// QTEST_MAIN creates the application and runs each private slot, and each _data slot feeds the
// slot of the same name.
QTEST_MAIN(ToolWindowsTest)
#include "tool_windows_test.moc"
