// A search job from the window's "关键词列表…" dialog over the real browser
// engine and the sample portal, two keywords over two portals, one result
// page each: the window ends with the rows `quorvana-cli crawl --keywords
// --portals` gives for the same job, and offers the job's summary.
//
// The sample portal is the program named by QUORVANA_SAMPLEPORTAL and the
// command line QUORVANA_CLI; every host name is mapped to the sample portal
// before either browser starts. The command line crawls beside the window.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "browser/engine_start.h"
#include "browser/path_text.h"
#include "gui/application.h"
#include "gui/main_window.h"
#include "gui/search_job_dialog.h"
#include "sample_portal_process.h"
#include "session/autosaver.h"
#include "session/crawl_session.h"

class WindowJobE2eTest final : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("QUORVANA_CLI"), "QUORVANA_CLI names no command line");
    const QString trouble = quorvana::gui::testing::StartSamplePortal(
        portal_, {"--companies-per-page", "2", "--last-page", "1"});
    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
  }

  void cleanupTestCase() {
    portal_.kill();
    portal_.waitForFinished();
  }

  void jobFromTheDialogGivesTheRowsOfTheCommandLine() {
    const QString keywords = QStringLiteral(u"深圳 机械\n东莞 模具\n");
    QFile list(dir_.filePath(QStringLiteral("keywords.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(keywords.toUtf8());
    list.close();
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("cli")));
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("window")));
    QProcess cli;
    cli.setStandardErrorFile(dir_.filePath(QStringLiteral("cli.err")));
    cli.start(
        qEnvironmentVariable("QUORVANA_CLI"),
        {"crawl", "--keywords", list.fileName(), "--portals", QStringLiteral(u"阿里巴巴,慧聪中国"),
         "--pace", "1", "--pages", "1", "--data-dir", dir_.filePath(QStringLiteral("cli")), "--out",
         dir_.filePath(QStringLiteral("cli.txt"))});
    QVERIFY(cli.waitForStarted());

    quorvana::gui::Application app(
        quorvana::browser::QStringToPath(dir_.filePath(QStringLiteral("window"))));
    app.Show();
    QTest::qWait(100);  // the start's restore check runs first, as before any click
    quorvana::gui::MainWindow& window = app.main_window();
    window.findChild<QSpinBox*>(QStringLiteral("paceSpin"))->setValue(1);
    // The summary at the end is a real message box: read and close it.
    QString summary;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&summary] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        summary = box->text();
        box->accept();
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

    // It may have ended while the window crawled.
    if (cli.state() != QProcess::NotRunning) QVERIFY(cli.waitForFinished(150000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 0);
    QFile cli_rows(dir_.filePath(QStringLiteral("cli.txt")));
    QVERIFY(cli_rows.open(QIODevice::ReadOnly));
    QByteArray window_rows;
    for (std::size_t i = 0; i < window.results().RowCount(); ++i) {
      window_rows += QByteArray::fromStdString(quorvana::AutosaveLine(window.results().Row(i)));
      window_rows += "\r\n";
    }
    QVERIFY(window.results().RowCount() >= 8);
    QCOMPARE(window_rows, cli_rows.readAll());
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
