// A search job from the window's "关键词列表…" dialog over the real browser
// engine and the sample portal, two keywords over two portals, one result
// page each: the window ends with the rows the sample portal expects of the
// four searches in job order, offers the job's summary, and its export of
// all rows ("|" list) holds those rows.
//
// The sample portal is the program named by QUORVANA_SAMPLEPORTAL; every
// host name is mapped to it before the browser starts. The expected rows
// come from the sample portal's own data, not from another crawl.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "browser/engine_start.h"
#include "browser/gbk_qt.h"
#include "browser/path_text.h"
#include "gui/application.h"
#include "gui/main_window.h"
#include "gui/search_job_dialog.h"
#include "portals/portal_registry.h"
#include "sample_portal_process.h"
#include "sampleportal/sample_portal.h"
#include "session/crawl_session.h"

namespace {

using quorvana::browser::ToGbk;

// A row as the "|" list export writes it, put together here and not by the
// program's writer.
QByteArray ListLine(const quorvana::CompanyRecord& row) {
  QByteArray line;
  for (int field = 0; field < quorvana::CompanyRecord::kFieldCount; ++field) {
    if (field > 0) line += '|';
    line += QByteArray::fromStdString(row.Field(field));
  }
  return line + "\r\n";
}

}  // namespace

class WindowJobE2eTest final : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    const QString trouble = quorvana::gui::testing::StartSamplePortal(
        portal_, {"--companies-per-page", "2", "--last-page", "1"});
    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
  }

  void cleanupTestCase() {
    portal_.kill();
    portal_.waitForFinished();
  }

  void jobFromTheDialogGivesTheExpectedRows() {
    const QString keywords = QStringLiteral(u"深圳 机械\n东莞 模具\n");
    // Each keyword over the portals in the portals' order, as the job runs them.
    quorvana::sampleportal::SamplePortal sample({}, {.companies_per_page = 2, .last_page = 1});
    std::vector<quorvana::CompanyRecord> expected;
    for (const QString& keyword : keywords.split('\n', Qt::SkipEmptyParts)) {
      for (const QString& portal : {QStringLiteral(u"阿里巴巴"), QStringLiteral(u"慧聪中国")}) {
        const auto rows =
            sample.ExpectedRows(*quorvana::FindPortal(ToGbk(portal)), ToGbk(keyword), 1, 1);
        QVERIFY(!rows.empty());
        expected.insert(expected.end(), rows.begin(), rows.end());
      }
    }
    QByteArray expected_list;
    for (const auto& row : expected) expected_list += ListLine(row);

    quorvana::gui::Application app(quorvana::browser::QStringToPath(dir_.path()));
    quorvana::gui::MainWindow& window = app.main_window();
    QSignalSpy restore_checked(&window, &quorvana::gui::MainWindow::restoreChecked);
    app.Show();
    // The start's restore check runs first, as before any click.
    QTRY_COMPARE_WITH_TIMEOUT(restore_checked.count(), 1, 10000);
    QCOMPARE(restore_checked.first().first().toBool(), false);
    window.findChild<QSpinBox*>(QStringLiteral("paceSpin"))->setValue(1);
    // The summary at the end is a real message box: read and close it. The
    // export's file dialog is accepted with the file it proposes.
    QString summary;
    QString export_path;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&summary, &export_path] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        summary = box->text();
        box->accept();
      } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        export_path = files->selectedFiles().value(0);
        // Through QDialog, where accept() is public; the file dialog's own runs.
        static_cast<QDialog*>(files)->accept();
      }
    });
    closer.start(200);

    window.results_menu()->findChild<QAction*>(QStringLiteral("searchJobAction"))->trigger();
    auto* dialog = window.findChild<quorvana::gui::SearchJobDialog*>();
    QVERIFY(dialog);
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("jobKeywordsEdit"))->setPlainText(keywords);
    for (QCheckBox* check : dialog->findChildren<QCheckBox*>(QStringLiteral("jobPortalCheck"))) {
      check->setChecked(check->text() != QStringLiteral(u"万国商业"));
    }
    dialog->findChild<QSpinBox*>(QStringLiteral("jobPageLimitSpin"))->setValue(1);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("jobSearchButton")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!summary.isEmpty(), 150000);
    QVERIFY2(summary.startsWith(QStringLiteral(u"搜索任务已结束：4个搜索中搜索了4个")),
             qPrintable(summary));

    QByteArray window_list;
    for (std::size_t i = 0; i < window.results().RowCount(); ++i) {
      window_list += ListLine(window.results().Row(i));
    }
    QCOMPARE(window_list, expected_list);

    // "导出全部名录数据" to a "|" list: the same rows, byte for byte.
    window.results_menu()->findChild<QAction*>(QStringLiteral("exportAllAction"))->trigger();
    QVERIFY(!export_path.isEmpty());
    QFile exported(export_path);
    QVERIFY2(exported.open(QIODevice::ReadOnly), qPrintable(export_path));
    QCOMPARE(exported.readAll(), expected_list);
  }

 private:
  QTemporaryDir dir_;
  QProcess portal_;
};

int main(int argc, char** argv) {
  quorvana::browser::PrepareEngineStart();
  QApplication app(argc, argv);
  WindowJobE2eTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_job_e2e_test.moc"
