// The export commands with the save dialog answered by the test.
#include "gui/exports/export_commands.h"

#include <QTemporaryDir>
#include <QtTest>

#include "browser/path_text.h"
#include "io/error.h"
#include "results/list_export.h"
#include "scripted_dialogs.h"
#include "text/encoding.h"
#include "xlsx_reader.h"

namespace quorvana::gui {
namespace {

CompanyRecord Row(const char* name, const char* phone, const char* mobile) {
  CompanyRecord r;
  r.company_name = text::Utf8ToGbk(name);
  r.phone = phone;
  r.mobile = mobile;
  r.fax = "fax";
  r.web_site = "www.example.com";
  r.member_code = "m1";
  return r;
}

// Passes every question on to the scripted dialogs and keeps the filters
// the last file dialog offered.
class FilterRecorder final : public Dialogs {
 public:
  explicit FilterRecorder(Dialogs& inner) : inner_(inner) {}
  bool Confirm(QWidget* parent, const QString& question) override {
    return inner_.Confirm(parent, question);
  }
  void Message(QWidget* parent, const QString& text) override { inner_.Message(parent, text); }
  void Error(QWidget* parent, const QString& text) override { inner_.Error(parent, text); }
  FileDialogAnswer SaveFile(QWidget* parent, const FileDialogRequest& request) override {
    filters = request.filters;
    return inner_.SaveFile(parent, request);
  }
  FileDialogAnswer OpenFile(QWidget* parent, const FileDialogRequest& request) override {
    filters = request.filters;
    return inner_.OpenFile(parent, request);
  }

  QStringList filters;

 private:
  Dialogs& inner_;
};

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

}  // namespace

class ExportCommandsTest final : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    table_.ClearTable();
    table_.SetRecordCount(0);
    dialogs_ = testing::ScriptedDialogs();
  }

  void emptyTableShowsNoDialog() {
    ExportCommands exports(nullptr, dialogs_, table_, "/tmp/");
    exports.ExportColumnCommand(kExportPhone);
    exports.ExportAll();
    QVERIFY(dialogs_.file_requests.isEmpty());
  }

  void eachCommandExportsItsColumn_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("telephone") << int{kExportPhone} << QByteArray("0755-1\r\n\r\n0755-3\r\n");
    QTest::newRow("mobile") << int{kExportMobile} << QByteArray("139\r\n\r\n\r\n");
    QTest::newRow("fax") << int{kExportFax} << QByteArray("fax\r\nfax\r\nfax\r\n");
    QTest::newRow("web site") << int{kExportWebSite}
                              << QByteArray(
                                     "www.example.com\r\nwww.example.com\r\nwww.example.com\r\n");
    QTest::newRow("member code") << int{kExportMemberCode} << QByteArray("m1\r\nm1\r\nm1\r\n");
  }
  void eachCommandExportsItsColumn() {
    QFETCH(int, column);
    QFETCH(QByteArray, bytes);
    table_.AppendRecord(Row("甲公司", "0755-1", "139"));
    table_.AppendRecord(Row("乙公司", "", ""));
    table_.AppendRecord(Row("丙公司", "0755-3", ""));
    QString path = dir_->filePath(QStringLiteral("out.txt"));
    dialogs_.file_answer.path = path;
    ExportCommands exports(nullptr, dialogs_, table_, "/data/");
    exports.ExportColumnCommand(column);
    QCOMPARE(exports.ExportColumn(), column);
    QCOMPARE(ReadAll(path), bytes);
    QCOMPARE(dialogs_.file_requests, QStringList{ExportCommands::DialogTitle()});
  }

  void cancelledDialogWritesNothing() {
    table_.AppendRecord(Row("甲公司", "1", ""));
    dialogs_.file_answer.path.clear();
    ExportCommands exports(nullptr, dialogs_, table_, "/data/");
    exports.ExportColumnCommand(kExportPhone);
    exports.ExportAll();
    QCOMPARE(dialogs_.file_requests.size(), 2);
    QVERIFY(QDir(dir_->path()).isEmpty());
  }

  void exportAllPicksTheFormatByFilter() {
    table_.AppendRecord(Row("甲公司", "1,2", ""));
    ExportCommands exports(nullptr, dialogs_, table_, "/data/");
    QString list = dir_->filePath(QStringLiteral("all.txt"));
    dialogs_.file_answer = {list, 0};
    exports.ExportAll();
    QCOMPARE(ReadAll(list), QByteArray(FullRecordLine(table_.Row(0)).c_str()) + "\r\n");
    QString csv = dir_->filePath(QStringLiteral("all.txt.csv"));
    dialogs_.file_answer = {csv, 1};
    exports.ExportAll();
    QByteArray bytes = ReadAll(csv);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.contains("\"1,2\""));
  }

  void exportAllOffersAndWritesTheWorkbook() {
    table_.AppendRecord(Row("甲公司", "=1+1", "0755"));
    FilterRecorder dialogs(dialogs_);
    ExportCommands exports(nullptr, dialogs, table_, "/data/");
    QString path = dir_->filePath(QStringLiteral("名录.xlsx"));
    dialogs_.file_answer = {path, 2};
    exports.ExportAll();
    QCOMPARE(dialogs.filters.value(2), QStringLiteral(u"Excel 工作簿 (*.xlsx)"));
    const quorvana::testing::XlsxSheet sheet =
        quorvana::testing::ReadXlsxSheet(quorvana::browser::QStringToPath(path));
    QCOMPARE(sheet.rows, 2);
    QCOMPARE(QString::fromStdString(sheet.cells.at({1, 0}).text), QStringLiteral(u"甲公司"));
    QCOMPARE(sheet.cells.at({1, 2}).text, std::string("=1+1"));
    QVERIFY(!sheet.cells.at({1, 2}).formula);
    QCOMPARE(sheet.cells.at({1, 3}).text, std::string("0755"));
  }

  void writeFailureKeepsTheOldFileAndReachesTheGuard() {
    table_.AppendRecord(Row("甲公司", "1", ""));
    // A folder where the file should go: the rename over it fails.
    QString target = dir_->filePath(QStringLiteral("taken"));
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("taken")));
    dialogs_.file_answer.path = target;
    ExportCommands exports(nullptr, dialogs_, table_, "/data/");
    QVERIFY_THROWS_EXCEPTION(quorvana::Error, exports.ExportColumnCommand(kExportPhone));
    QVERIFY(QFileInfo(target).isDir());
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  ResultsTable table_;
  testing::ScriptedDialogs dialogs_;
};

}  // namespace quorvana::gui

QTEST_MAIN(quorvana::gui::ExportCommandsTest)
#include "export_commands_test.moc"
