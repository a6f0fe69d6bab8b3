// The "名录库" window over a real directory.db of generated companies: the
// model's rows by position, the filters and search through the window's
// controls, the export of what is shown against the generator, the
// errors of an unusable file, and the window reached from both menus.
#include "gui/directory_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "browser/engine_start.h"
#include "browser/gbk_qt.h"
#include "browser/path_text.h"
#include "directory/company_directory.h"
#include "gui/application.h"
#include "gui/directory_model.h"
#include "gui/main_window.h"
#include "io/text_file.h"
#include "portals/portal_registry.h"
#include "results/list_export.h"
#include "scripted_dialogs.h"
#include "text/encoding.h"
#include "xlsx_reader.h"

namespace {

using quorvana::browser::FromGbk;
using quorvana::directory::CompanyDirectory;
using quorvana::directory::SourceRow;
using quorvana::gui::DirectoryModel;
using quorvana::gui::DirectoryWindow;
using quorvana::text::Utf8ToGbk;

constexpr int kCompanies = 300;
// 2026-01-01 00:00 UTC; each company a day after the one before in
// first-seen order.
constexpr std::int64_t kFirstDay = 1767225600;

// Company i in first-seen order. They are added in another order, so that
// first seen and id differ. Every third is in Dongguan, the rest in Shenzhen;
// every fourth has a mobile, every fifth a fax; portals and keywords take
// turns.
SourceRow GeneratedCompany(int i) {
  std::vector<const quorvana::Portal*> portals;
  for (const quorvana::Portal* portal : quorvana::Portals()) {
    if (portal->search) portals.push_back(portal);
  }
  const bool dongguan = i % 3 == 0;
  SourceRow source;
  source.portal = portals[static_cast<std::size_t>(i) % portals.size()]->name;
  source.keyword = Utf8ToGbk(i % 2 == 0 ? "深圳 机械" : "模具");
  source.contact_address = "http://example.com/contact/" + std::to_string(i) + ".html";
  source.seen = kFirstDay + std::int64_t{i} * 86400;
  source.record.company_name = Utf8ToGbk((dongguan ? "东莞" : "深圳") + std::string("华兴五金第") +
                                         std::to_string(i) + "厂");
  source.record.contact = Utf8ToGbk("王先生");
  source.record.phone = (dongguan ? "0769-2" : "0755-2") + std::to_string(1000000 + i);
  if (i % 4 == 0) source.record.mobile = "139" + std::to_string(10000000 + i);
  if (i % 5 == 0)
    source.record.fax = (dongguan ? "0769-8" : "0755-8") + std::to_string(1000000 + i);
  source.record.address = Utf8ToGbk(dongguan ? "东莞市长安镇" : "深圳市宝安区");
  return source;
}

void WriteDirectory(const std::string& path) {
  CompanyDirectory directory(path);
  directory.BeginBatch();
  // Newest first: ids run against the first-seen order.
  for (int i = kCompanies - 1; i >= 0; --i) directory.AddSource(GeneratedCompany(i));
  directory.CommitBatch();
}

int CountOf(const std::function<bool(int)>& keeps) {
  int count = 0;
  for (int i = 0; i < kCompanies; ++i) count += keeps(i) ? 1 : 0;
  return count;
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class DirectoryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    data_folder_ = quorvana::browser::QStringToPath(dir_.path()) + "/";
    WriteDirectory(data_folder_ + CompanyDirectory::kFileName);
  }

  // Rows come by position in first-seen order, also pages past the first,
  // and again after the cache let them go.
  void modelReadsRowsByPositionInFirstSeenOrder() {
    CompanyDirectory directory(data_folder_ + CompanyDirectory::kFileName);
    DirectoryModel model(directory);
    QCOMPARE(model.rowCount(), 0);
    model.SetFilter({});
    QCOMPARE(model.rowCount(), kCompanies);
    QCOMPARE(model.columnCount(), 13);
    const int rows[] = {0, 1, DirectoryModel::kPageRows, 281, kCompanies - 1, 5};
    for (int row : rows) {
      const SourceRow expected = GeneratedCompany(row);
      auto cell = [&model, row](int column) { return model.index(row, column).data().toString(); };
      QCOMPARE(cell(0), FromGbk(expected.record.company_name));
      QCOMPARE(cell(2), FromGbk(expected.record.phone));
      QCOMPARE(cell(4), FromGbk(expected.record.fax));
      QCOMPARE(cell(DirectoryModel::kRegionColumn),
               row % 3 == 0 ? QStringLiteral(u"广东省东莞市") : QStringLiteral(u"广东省深圳市"));
      QCOMPARE(cell(DirectoryModel::kFirstSeenColumn),
               QDateTime::fromSecsSinceEpoch(expected.seen).toString(QStringLiteral("yyyy-MM-dd")));
      QCOMPARE(cell(DirectoryModel::kReadsColumn), QStringLiteral("1"));
      QCOMPARE(cell(DirectoryModel::kPortalsColumn), FromGbk(expected.portal));
    }
    QVERIFY(!model.index(kCompanies, 0).isValid());
  }

  // The view hears of the first rows, then of more each time it reaches the
  // end, up to the last company and no further.
  void modelTellsTheViewOfRowsAsItScrolls() {
    QTemporaryDir dir;
    const std::string path =
        quorvana::browser::QStringToPath(dir.path()) + "/" + CompanyDirectory::kFileName;
    const int companies = DirectoryModel::kFirstRows + DirectoryModel::kFirstRows / 4;
    CompanyDirectory directory(path);
    directory.BeginBatch();
    SourceRow source;
    for (int i = 0; i < companies; ++i) {
      source.seen = kFirstDay + i;
      source.record.company_name = std::to_string(i);
      directory.AddSource(source);
    }
    directory.CommitBatch();
    DirectoryModel model(directory);
    model.SetFilter({});
    QCOMPARE(model.CompanyCount(), companies);
    QCOMPARE(model.rowCount(), DirectoryModel::kFirstRows);
    QVERIFY(model.canFetchMore({}));
    model.fetchMore({});
    QCOMPARE(model.rowCount(), companies);
    QVERIFY(!model.canFetchMore({}));
    model.fetchMore({});
    QCOMPARE(model.rowCount(), companies);
    QCOMPARE(model.index(companies - 1, 0).data().toString(), QString::number(companies - 1));
    model.CountExactly();
    QVERIFY(model.CountIsExact());
    QCOMPARE(model.rowCount(), companies);
  }

  // The controls of the window, each alone and together, against a count
  // made from the generator.
  void filtersAndSearchChangeWhatIsShown_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("portal");  // index in the portal box
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("region");
    QTest::addColumn<bool>("mobile");
    QTest::addColumn<bool>("fax");
    QTest::addColumn<int>("since");  // first-seen index of the day; -1 for none
    QTest::addColumn<int>("expected");
    const int portals = PortalCount();
    auto dongguan = [](int i) { return i % 3 == 0; };
    QTest::newRow("everything") << "" << 0 << ""
                                << "" << false << false << -1 << kCompanies;
    QTest::newRow("two characters") << u"东莞"_qs << 0 << ""
                                    << "" << false << false << -1 << CountOf(dongguan);
    QTest::newRow("one character") << u"深"_qs << 0 << ""
                                   << "" << false << false << -1 << kCompanies;
    QTest::newRow("phone fragment") << "0769-2" << 0 << ""
                                    << "" << false << false << -1 << CountOf(dongguan);
    QTest::newRow("name with digits") << u"第12厂"_qs << 0 << ""
                                      << "" << false << false << -1 << 1;
    QTest::newRow("no such text") << u"模具厂"_qs << 0 << ""
                                  << "" << false << false << -1 << 0;
    QTest::newRow("portal") << "" << 1 << ""
                            << "" << false << false << -1
                            << CountOf([portals](int i) { return i % portals == 0; });
    QTest::newRow("keyword") << "" << 0 << u"模具"_qs << "" << false << false << -1
                             << CountOf([](int i) { return i % 2 == 1; });
    QTest::newRow("city") << "" << 0 << "" << u"东莞"_qs << false << false << -1
                          << CountOf(dongguan);
    QTest::newRow("province") << "" << 0 << "" << u"广东"_qs << false << false << -1 << kCompanies;
    QTest::newRow("mobile and fax")
        << "" << 0 << ""
        << "" << true << true << -1 << CountOf([](int i) { return i % 20 == 0; });
    QTest::newRow("since") << "" << 0 << ""
                           << "" << false << false << 250 << kCompanies - 250;
    QTest::newRow("search and filters")
        << u"东莞"_qs << 0 << u"深圳 机械"_qs << "" << true << false << 100
        << CountOf([](int i) { return i >= 100 && i % 3 == 0 && i % 2 == 0 && i % 4 == 0; });
  }

  void filtersAndSearchChangeWhatIsShown() {
    QFETCH(QString, text);
    QFETCH(int, portal);
    QFETCH(QString, keyword);
    QFETCH(QString, region);
    QFETCH(bool, mobile);
    QFETCH(bool, fax);
    QFETCH(int, since);
    QFETCH(int, expected);
    quorvana::gui::testing::ScriptedDialogs dialogs;
    DirectoryWindow window(dialogs, data_folder_);
    window.ShowWindow();
    QCOMPARE(window.CountText(), QStringLiteral(u"共 %1 家").arg(kCompanies));
    Find<QComboBox>(window, "directoryPortal")->setCurrentIndex(portal);
    Find<QLineEdit>(window, "directoryKeyword")->setText(keyword);
    Find<QLineEdit>(window, "directoryRegion")->setText(region);
    Find<QCheckBox>(window, "directoryHasMobile")->setChecked(mobile);
    Find<QCheckBox>(window, "directoryHasFax")->setChecked(fax);
    if (since >= 0) {
      Find<QDateEdit>(window, "directorySince")
          ->setDate(QDateTime::fromSecsSinceEpoch(GeneratedCompany(since).seen).date());
      Find<QCheckBox>(window, "directorySinceOn")->setChecked(true);
    }
    // The search runs once typing rests.
    Find<QLineEdit>(window, "directorySearch")->insert(text);
    QTRY_COMPARE(window.CountText(), QStringLiteral(u"共 %1 家").arg(expected));
    QCOMPARE(window.model()->rowCount(), expected);
    QVERIFY(window.NoticeText().isEmpty());
    QVERIFY(dialogs.errors.isEmpty());
    if (expected > 0) {
      const QString last = window.model()->index(expected - 1, 0).data().toString();
      QVERIFY(!last.isEmpty());
    }
  }

  // What the window writes for its filter holds exactly the companies the
  // generator says the filter keeps, in first-seen order, each with the
  // values it was added with: the lines are put together here, not by the
  // program's writers (nor by `directory export`, which shares them).
  void exportOfWhatIsShownHoldsTheFilteredCompanies_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("filter_index");  // of the whole-record dialog
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::newRow("list") << "directoryExportAllAction" << 0 << "out.txt"
                          << "list";
    QTest::newRow("csv") << "directoryExportAllAction" << 1 << "out.csv"
                         << "csv";
    QTest::newRow("workbook") << "directoryExportAllAction" << 2 << "out.xlsx"
                              << "xlsx";
    QTest::newRow("mobiles") << "directoryExportMobilesAction" << 0 << "mobiles.txt"
                             << "mobile";
    QTest::newRow("faxes") << "directoryExportFaxesAction" << 0 << "faxes.txt"
                           << "fax";
  }

  void exportOfWhatIsShownHoldsTheFilteredCompanies() {
    QFETCH(QString, action);
    QFETCH(int, filter_index);
    QFETCH(QString, file);
    QFETCH(QString, format);
    quorvana::gui::testing::ScriptedDialogs dialogs;
    DirectoryWindow window(dialogs, data_folder_);
    window.ShowWindow();
    Find<QLineEdit>(window, "directoryRegion")->setText(u"东莞"_qs);
    Find<QCheckBox>(window, "directoryHasFax")->setChecked(true);
    Find<QDateEdit>(window, "directorySince")
        ->setDate(QDateTime::fromSecsSinceEpoch(GeneratedCompany(30).seen).date());
    Find<QCheckBox>(window, "directorySinceOn")->setChecked(true);
    Find<QLineEdit>(window, "directorySearch")->insert(u"华兴"_qs);
    window.ApplyFilter();
    auto kept = [](int i) { return i >= 30 && i % 3 == 0 && i % 5 == 0; };
    const int shown = CountOf(kept);
    QCOMPARE(window.CountText(), QStringLiteral(u"共 %1 家").arg(shown));

    QTemporaryDir out;
    dialogs.file_answer = {out.filePath(file), filter_index};
    Find<QAction>(*window.export_menu(), action.toLatin1().constData())->trigger();
    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));

    // The kept companies' fields (GBK), in first-seen order.
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < kCompanies; ++i) {
      if (!kept(i)) continue;
      const quorvana::CompanyRecord& record = GeneratedCompany(i).record;
      std::vector<std::string> fields;
      for (int field = 0; field < quorvana::CompanyRecord::kFieldCount; ++field) {
        fields.push_back(record.Field(field));
      }
      rows.push_back(fields);
    }
    QCOMPARE(static_cast<int>(rows.size()), shown);
    if (format == "xlsx") {
      const auto sheet =
          quorvana::testing::ReadXlsxSheet(quorvana::browser::QStringToPath(out.filePath(file)));
      QCOMPARE(sheet.rows, shown + 1);  // the column captions, then one row each
      for (int row = 0; row < shown; ++row) {
        for (int field = 0; field < quorvana::CompanyRecord::kFieldCount; ++field) {
          const auto cell = sheet.cells.find({row + 1, field});
          const QString text =
              cell == sheet.cells.end() ? QString() : QString::fromStdString(cell->second.text);
          QCOMPARE(text, FromGbk(rows[row][field]));
        }
      }
      return;
    }
    QByteArray expected;
    for (const auto& fields : rows) {
      QByteArray line;
      if (format == "mobile" || format == "fax") {
        line = QByteArray::fromStdString(fields[format == "mobile" ? 3 : 4]);
      } else {
        const char* separator = format == "csv" ? "," : "|";
        for (int field = 0; field < quorvana::CompanyRecord::kFieldCount; ++field) {
          if (field > 0) line += separator;
          const QByteArray value = QByteArray::fromStdString(fields[field]);
          // The CSV file is UTF-8 with every field quoted.
          line += format == "csv" ? '"' + FromGbk(fields[field]).toUtf8() + '"' : value;
        }
      }
      expected += line + "\r\n";
    }
    QByteArray written = ReadBytes(out.filePath(file));
    if (format == "csv") {
      // After the byte order mark and the line of column captions.
      QVERIFY(written.startsWith("\xEF\xBB\xBF"));
      written = written.mid(written.indexOf("\r\n") + 2);
    }
    QCOMPARE(written, expected);
  }

  // A new company written by another connection, as a crawl writes it,
  // shows after "刷新".
  void refreshShowsCompaniesAddedMeanwhile() {
    QTemporaryDir dir;
    const std::string folder = quorvana::browser::QStringToPath(dir.path()) + "/";
    CompanyDirectory crawl(folder + CompanyDirectory::kFileName);
    crawl.AddSource(GeneratedCompany(0));
    quorvana::gui::testing::ScriptedDialogs dialogs;
    DirectoryWindow window(dialogs, folder);
    window.ShowWindow();
    QCOMPARE(window.CountText(), QStringLiteral(u"共 1 家"));
    crawl.AddSources({GeneratedCompany(1), GeneratedCompany(2)});
    QTest::mouseClick(Find<QPushButton>(window, "directoryRefresh"), Qt::LeftButton);
    QCOMPARE(window.CountText(), QStringLiteral(u"共 3 家"));
    QCOMPARE(window.model()->index(2, 0).data().toString(),
             FromGbk(GeneratedCompany(2).record.company_name));
  }

  // The exact count comes from the worker once the rows are shown, here with
  // what a crawl added after the quick count; a window closed or gone before
  // then takes no count and leaves nothing running.
  void exactCountComesFromTheWorkerAndStopsWithTheWindow() {
    QTemporaryDir dir;
    const std::string folder = quorvana::browser::QStringToPath(dir.path()) + "/";
    CompanyDirectory crawl(folder + CompanyDirectory::kFileName);
    crawl.AddSource(GeneratedCompany(0));
    quorvana::gui::testing::ScriptedDialogs dialogs;
    auto window = std::make_unique<DirectoryWindow>(dialogs, folder);
    window->ShowWindow();
    QCOMPARE(window->CountText(), QStringLiteral(u"共 1 家"));
    QVERIFY(!window->model()->CountIsExact());
    crawl.AddSources({GeneratedCompany(1), GeneratedCompany(2)});
    QTRY_VERIFY(window->model()->CountIsExact());
    QCOMPARE(window->CountText(), QStringLiteral(u"共 3 家"));
    QVERIFY(window->NoticeText().isEmpty());

    // Closed before the count starts: none comes, also after the pause. The
    // pause is what starts the count; stopped, it never runs out.
    auto* pause = window->findChild<QTimer*>(QStringLiteral("exactCountPause"));
    QVERIFY(pause != nullptr);
    window->Refresh();
    QVERIFY(pause->isActive());
    window->close();
    QVERIFY(!pause->isActive());
    QCoreApplication::processEvents();
    QVERIFY(!window->model()->CountIsExact());
    // Shown again, it counts anew.
    window->ShowWindow();
    QTRY_VERIFY(window->model()->CountIsExact());

    // Gone while counting or with a result posted: nothing reaches it.
    for (int wait :
         {DirectoryWindow::kExactCountDelayMs, DirectoryWindow::kExactCountDelayMs + 5}) {
      window->Refresh();
      QTest::qSleep(wait);
      QCoreApplication::processEvents();
      window.reset();
      QCoreApplication::processEvents();
      window = std::make_unique<DirectoryWindow>(dialogs, folder);
      window->ShowWindow();
    }
    QTRY_VERIFY(window->model()->CountIsExact());
    QVERIFY(dialogs.errors.isEmpty());
  }

  // A file that is no directory is set aside and said; one that cannot be
  // opened is said, and "刷新" tries again once it can.
  void unusableFilesAreSaidInTheWindow() {
    QTemporaryDir dir;
    const std::string folder = quorvana::browser::QStringToPath(dir.path()) + "/";
    const std::string path = folder + CompanyDirectory::kFileName;
    quorvana::gui::testing::ScriptedDialogs dialogs;
    {
      quorvana::io::WriteWholeFile(path, "not a database\r\n");
      DirectoryWindow window(dialogs, folder);
      window.ShowWindow();
      QVERIFY2(window.NoticeText().contains(QStringLiteral(u"不是本程序的名录库")),
               qPrintable(window.NoticeText()));
      QCOMPARE(window.CountText(), QStringLiteral(u"共 0 家"));
      const QStringList aside = QDir(dir.path()).entryList({"directory.db.unreadable-*"});
      QCOMPARE(aside.size(), 1);
      QCOMPARE(ReadBytes(dir.filePath(aside[0])), QByteArray("not a database\r\n"));
    }
    QVERIFY(QFile::remove(dir.filePath("directory.db")));
    QVERIFY(QDir(dir.path()).mkdir("directory.db"));
    DirectoryWindow window(dialogs, folder);
    window.ShowWindow();
    QVERIFY2(window.NoticeText().startsWith(QStringLiteral(u"名录库无法打开")),
             qPrintable(window.NoticeText()));
    QCOMPARE(window.model(), nullptr);
    QVERIFY(!Find<QPushButton>(window, "directoryExport")->isEnabled());
    Find<QLineEdit>(window, "directorySearch")->insert(u"东莞"_qs);
    window.ApplyFilter();
    QVERIFY(dialogs.errors.isEmpty());

    QVERIFY(QDir(dir.path()).rmdir("directory.db"));
    WriteDirectory(path);
    QTest::mouseClick(Find<QPushButton>(window, "directoryRefresh"), Qt::LeftButton);
    QVERIFY(window.NoticeText().isEmpty());
    QCOMPARE(window.CountText(),
             QStringLiteral(u"共 %1 家").arg(CountOf([](int i) { return i % 3 == 0; })));
  }

  // The program's own window: no directory window at start; the results
  // table's menu and the tray menu both show the one window.
  void opensFromTheResultsMenuAndTheTrayMenu() {
    QTemporaryDir dir;
    const std::string folder = quorvana::browser::QStringToPath(dir.path()) + "/";
    WriteDirectory(folder + CompanyDirectory::kFileName);
    quorvana::gui::Application app(folder);
    app.Show();
    QCOMPARE(app.directory_window(), nullptr);

    app.main_window().results_menu()->findChild<QAction*>("directoryWindowAction")->trigger();
    DirectoryWindow* window = app.directory_window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->windowTitle(), QStringLiteral(u"名录库"));
    QCOMPARE(window->CountText(), QStringLiteral(u"共 %1 家").arg(kCompanies));
    window->close();

    QMenu* tray_menu = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == u"trayMenu") tray_menu = qobject_cast<QMenu*>(widget);
    }
    QVERIFY(tray_menu);
    tray_menu->findChild<QAction*>("directoryWindowAction")->trigger();
    QCOMPARE(app.directory_window(), window);
    QVERIFY(window->isVisible());
  }

 private:
  template <typename T>
  static T* Find(const QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QLatin1String(name));
    if (!found) qFatal("no %s", name);
    return found;
  }

  static int PortalCount() {
    int count = 0;
    for (const quorvana::Portal* portal : quorvana::Portals()) count += portal->search ? 1 : 0;
    return count;
  }

  QTemporaryDir dir_;
  std::string data_folder_;
};

int main(int argc, char** argv) {
  quorvana::browser::PrepareEngineStart();
  QApplication app(argc, argv);
  DirectoryWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "directory_window_test.moc"
