// Search jobs through the window, on a fake page host and a fake clock: a job
// from the "关键词列表…" dialog runs each keyword over the portals with the
// status saying where it stands, ends with a summary and is remembered; a
// Search after it is a plain search again; and after a crash the restore
// question goes on with the whole job.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdint>
#include <memory>

#include "browser/gbk_qt.h"
#include "browser/path_text.h"
#include "directory/company_directory.h"
#include "gui/main_window.h"
#include "gui/search_job_dialog.h"
#include "portals/portal_profile.h"
#include "sampleportal/sample_portal.h"
#include "scripted_dialogs.h"
#include "session/crawl_session.h"
#include "settings/last_job.h"
#include "support/fake_page_host.h"
#include "support/fake_timer.h"

using quorvana::CompanyRecord;
using quorvana::browser::QStringToPath;
using quorvana::browser::ToGbk;
using quorvana::gui::MainWindow;
using quorvana::gui::SearchJobDialog;
using quorvana::gui::testing::ScriptedDialogs;
using quorvana::testing::FakePage;

namespace {

const QString kKeywords[] = {QStringLiteral(u"深圳 机械"), QStringLiteral(u"东莞 模具")};
const QString kPortals[] = {QStringLiteral(u"阿里巴巴"), QStringLiteral(u"慧聪中国")};

// Two result pages of two companies for every search; pages past them list nobody.
const quorvana::sampleportal::SamplePortal& Sample() {
  static const quorvana::sampleportal::SamplePortal sample(
      {}, {.companies_per_page = 2, .last_page = 2});
  return sample;
}

const quorvana::Portal& PortalNamed(const QString& name) {
  return *quorvana::FindPortal(ToGbk(name));
}

std::vector<CompanyRecord> Expected(const QString& portal, const QString& keyword, int first,
                                    int last) {
  return Sample().ExpectedRows(PortalNamed(portal), ToGbk(keyword), first, last);
}

// The rows of the job of both keywords over both portals, one page each, in job order.
std::vector<CompanyRecord> JobRows() {
  std::vector<CompanyRecord> rows;
  for (const QString& keyword : kKeywords) {
    for (const QString& portal : kPortals) {
      const auto search = Expected(portal, keyword, 1, 1);
      rows.insert(rows.end(), search.begin(), search.end());
    }
  }
  return rows;
}

// One run of the program over a data folder, with the sample's pages.
struct ProgramRun {
  explicit ProgramRun(const QString& folder)
      : window(dialogs, host, new QWidget,
               quorvana::gui::MainWindowSetup{QStringToPath(folder) + "/", {}, &timers}) {
    for (const QString& keyword : kKeywords) {
      for (const QString& portal : kPortals) {
        const quorvana::Portal& p = PortalNamed(portal);
        const quorvana::SearchAddress search =
            quorvana::BuildSearchAddress(p, quorvana::PortalHosts{}, ToGbk(keyword));
        for (int page = 1; page <= 5; ++page) {
          const auto result = Sample().ResultPageFor(p, ToGbk(keyword), page);
          host.AddPage(quorvana::ResultPageUrl(p, search, page), FakePage{"", result.links});
          for (const auto& listing : result.listings) {
            const auto contact = Sample().ContactPageAt(listing.contact_address);
            std::string body;
            for (const std::string& line : contact->lines) body += line + "\r\n";
            host.AddPage(listing.contact_address, FakePage{body, {}});
          }
        }
      }
    }
    window.findChild<QSpinBox*>(QStringLiteral("paceSpin"))->setValue(1);
  }

  QString Text(const char* label) const {
    return window.findChild<QLabel*>(QLatin1String(label))->text();
  }

  // "关键词列表…" from the table's menu, filled in and started.
  void StartJobFromDialog(int page_limit) {
    window.results_menu()->findChild<QAction*>(QStringLiteral("searchJobAction"))->trigger();
    auto* dialog = window.findChild<SearchJobDialog*>();
    QVERIFY(dialog);
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("jobKeywordsEdit"))
        ->setPlainText(kKeywords[0] + QStringLiteral("\n") + kKeywords[1]);
    for (QCheckBox* check : dialog->findChildren<QCheckBox*>(QStringLiteral("jobPortalCheck"))) {
      check->setChecked(check->text() == kPortals[0] || check->text() == kPortals[1]);
    }
    dialog->findChild<QSpinBox*>(QStringLiteral("jobPageLimitSpin"))->setValue(page_limit);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("jobSearchButton")),
                      Qt::LeftButton);
  }

  // Ticks until `done`, noting each new text of the job's status panel.
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
      if (!clock.RunNextTick()) QCoreApplication::processEvents();
      auto* panel = window.findChild<QLabel*>(QStringLiteral("jobProgressLabel"));
      if (!panel->isHidden() && (progress.isEmpty() || progress.last() != panel->text())) {
        progress << panel->text();
      }
    }
    return done();
  }

  bool SameRows(const std::vector<CompanyRecord>& expected) const {
    auto& table = const_cast<MainWindow&>(window).results();
    if (table.RowCount() != expected.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (!(table.Row(i) == expected[i])) return false;
    }
    return true;
  }

  quorvana::testing::FakeClock clock;
  quorvana::testing::FakeTimerFactory timers{clock};
  quorvana::testing::FakePageHost host;
  ScriptedDialogs dialogs;
  MainWindow window;
  QStringList progress;
};

}  // namespace

class WindowJobTest final : public QObject {
  Q_OBJECT

 private slots:
  void jobFromTheDialogRunsEachKeywordOverThePortals() {
    QTemporaryDir dir;
    ProgramRun run(dir.path());
    QSignalSpy ended(&run.window, &MainWindow::jobEnded);
    run.StartJobFromDialog(1);
    QVERIFY(run.dialogs.errors.isEmpty());
    QVERIFY(run.window.session().IsRunning());
    // "终止" stays on through the pace wait between two searches.
    QVERIFY(run.RunUntil([&] {
      return run.window.findChild<QLabel*>(QStringLiteral("jobProgressLabel"))
          ->text()
          .contains(kPortals[1]);
    }));
    QVERIFY(run.window.findChild<QToolButton*>(QStringLiteral("stopButton"))->isEnabled());
    QCOMPARE(run.window.findChild<QComboBox*>(QStringLiteral("portalCombo"))->currentText(),
             kPortals[1]);
    QCOMPARE(run.window.findChild<QLineEdit*>(QStringLiteral("keywordEdit"))->text(), kKeywords[0]);

    QVERIFY(run.RunUntil([&] { return !ended.isEmpty(); }));
    QVERIFY(run.SameRows(JobRows()));
    QCOMPARE(run.progress, (QStringList{QStringLiteral(u"关键词 1/2 · 阿里巴巴 · 第1页"),
                                        QStringLiteral(u"关键词 1/2 · 慧聪中国 · 第1页"),
                                        QStringLiteral(u"关键词 2/2 · 阿里巴巴 · 第1页"),
                                        QStringLiteral(u"关键词 2/2 · 慧聪中国 · 第1页")}));
    QVERIFY(run.window.findChild<QLabel*>(QStringLiteral("jobProgressLabel"))->isHidden());
    QVERIFY(run.window.findChild<QToolButton*>(QStringLiteral("searchButton"))->isEnabled());
    const QString headline = ended.at(0).at(0).toString();
    // The portals list some companies under every keyword and on each other:
    // new companies are what the directory holds now, fewer than the rows.
    const std::int64_t companies =
        quorvana::directory::CompanyDirectory(
            QStringToPath(dir.filePath(quorvana::directory::CompanyDirectory::kFileName)))
            .Stats()
            .companies;
    QVERIFY(companies < static_cast<std::int64_t>(JobRows().size()));
    QVERIFY2(headline.startsWith(
                 QStringLiteral(u"搜索任务已结束：4个搜索中搜索了4个，共%1条名录，新公司%2家")
                     .arg(JobRows().size())
                     .arg(companies)),
             qPrintable(headline));
    QCOMPARE(run.dialogs.messages.size(), 1);
    const QStringList summary = run.dialogs.messages.front().split(QLatin1Char('\n'));
    QCOMPARE(summary.size(), 6);
    QCOMPARE(summary[0], headline);
    // The second search meets the first one's shared company again.
    QCOMPARE(summary[3],
             QStringLiteral(u"2/4 慧聪中国 深圳 机械：%1条名录，新公司%2家，被拦截0页，跳过0页")
                 .arg(Expected(kPortals[1], kKeywords[0], 1, 1).size())
                 .arg(Expected(kPortals[1], kKeywords[0], 1, 1).size() - 1));

    // Remembered: the dialog opens with it again, here and in the file.
    const quorvana::LastJob last =
        quorvana::LoadLastJob(QStringToPath(dir.filePath("last-job.conf")));
    QCOMPARE(last, (quorvana::LastJob{{ToGbk(kKeywords[0]), ToGbk(kKeywords[1])},
                                      {ToGbk(kPortals[0]), ToGbk(kPortals[1])},
                                      1}));

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed dialog
    QVERIFY(!run.window.findChild<SearchJobDialog*>());
    run.window.results_menu()->findChild<QAction*>(QStringLiteral("searchJobAction"))->trigger();
    auto* again = run.window.findChild<SearchJobDialog*>();
    QVERIFY(again);
    QCOMPARE(again->job(), last);
    again->reject();

    // A Search after the job is the search bar's own, without the job's page limit.
    run.window.findChild<QSpinBox*>(QStringLiteral("startPageSpin"))->setValue(1);
    QTest::mouseClick(run.window.findChild<QToolButton*>(QStringLiteral("searchButton")),
                      Qt::LeftButton);
    QVERIFY(run.RunUntil([&] { return !run.window.session().IsRunning(); }));
    QVERIFY(run.SameRows(Expected(kPortals[1], kKeywords[1], 1, 2)));
    QCOMPARE(ended.size(), 1);
    QCOMPARE(run.dialogs.messages.size(), 1);
  }

  // "终止" in the wait between two searches ends the job there.
  void stopBetweenTwoSearchesEndsTheJob() {
    QTemporaryDir dir;
    ProgramRun run(dir.path());
    QSignalSpy ended(&run.window, &MainWindow::jobEnded);
    run.StartJobFromDialog(1);
    QVERIFY(run.RunUntil(
        [&] { return !run.window.session().IsRunning() && run.window.results().RowCount() > 0; }));
    QTest::mouseClick(run.window.findChild<QToolButton*>(QStringLiteral("stopButton")),
                      Qt::LeftButton);
    QTRY_COMPARE(ended.size(), 1);
    QVERIFY(!run.clock.RunNextTick());
    QVERIFY(run.SameRows(Expected(kPortals[0], kKeywords[0], 1, 1)));
    QVERIFY(ended.at(0).at(0).toString().startsWith(
        QStringLiteral(u"搜索任务已结束：4个搜索中搜索了1个")));
    QVERIFY(!run.window.session().ReadJournal().Restorable());
  }

  // A page refused in the job's second search pauses the job there; "继续"
  // goes on with it to every row, and the summary counts the block.
  void blockPausesTheJobUntilContinued() {
    QTemporaryDir dir;
    ProgramRun run(dir.path());
    const auto second =
        Sample().ResultPageFor(PortalNamed(kPortals[1]), ToGbk(kKeywords[0]), 1).listings;
    QVERIFY(!second.empty());
    const std::string refused = second.front().contact_address;
    const auto contact = Sample().ContactPageAt(refused);
    std::string body;
    for (const std::string& line : contact->lines) body += line + "\r\n";
    run.host.AddPage(refused, FakePage{"", {}, true, 429});
    QSignalSpy ended(&run.window, &MainWindow::jobEnded);
    run.StartJobFromDialog(1);
    QVERIFY(run.RunUntil([&] { return run.window.session().IsPaused(); }));
    QCOMPARE(run.Text("jobProgressLabel"), QStringLiteral(u"关键词 1/2 · 慧聪中国 · 第1页"));
    QVERIFY(!run.clock.RunNextTick());  // nothing goes on by itself

    run.host.AddPage(refused, FakePage{body, {}});
    QTest::mouseClick(run.window.findChild<QToolButton*>(QStringLiteral("continueButton")),
                      Qt::LeftButton);
    QVERIFY(run.RunUntil([&] { return !ended.isEmpty(); }));
    QVERIFY(run.SameRows(JobRows()));
    QVERIFY(ended.at(0).at(0).toString().contains(QStringLiteral(u"被拦截1页")));
    QVERIFY(run.dialogs.messages.front().contains(QStringLiteral(u"2/4 慧聪中国 深圳 机械：")));
  }

  // Killed in the job's second search, the next run's restore question names
  // the job, and Yes goes on with it to the rows of an uninterrupted job,
  // with none of the first search's pages read again.
  void restoreGoesOnWithTheJob() {
    QTemporaryDir dir;
    const std::size_t first_rows = Expected(kPortals[0], kKeywords[0], 1, 1).size();
    {
      ProgramRun killed(dir.path());
      killed.StartJobFromDialog(1);
      QVERIFY(killed.RunUntil([&] { return killed.window.results().RowCount() > first_rows; }));
    }
    ProgramRun run(dir.path());
    run.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&run.window));
    run.window.OfferRestore();
    QCOMPARE(run.dialogs.questions.size(), 1);
    QCOMPARE(run.dialogs.questions.front(),
             QStringLiteral(u"上次的搜索任务没有正常结束，停在第2/4个搜索（慧聪中国 深圳 机械）。"
                            u"恢复它的%1条名录，并从第1页第2个链接继续这个任务吗？")
                 .arg(first_rows + 1));
    QVERIFY(run.window.session().IsRunning());
    QCOMPARE(run.Text("jobProgressLabel"), QStringLiteral(u"关键词 1/2 · 慧聪中国 · 第1页"));
    QSignalSpy ended(&run.window, &MainWindow::jobEnded);
    QVERIFY(run.RunUntil([&] { return !ended.isEmpty(); }));
    QVERIFY(run.SameRows(JobRows()));
    const auto first_search =
        Sample().ResultPageFor(PortalNamed(kPortals[0]), ToGbk(kKeywords[0]), 1);
    for (const auto& listing : first_search.listings) {
      if (listing.member.starts_with('s')) continue;  // listed by the later searches too
      QCOMPARE(std::count(run.host.navigations.begin(), run.host.navigations.end(),
                          listing.contact_address),
               0);
    }
    QVERIFY(!run.window.session().ReadJournal().Restorable());
    QVERIFY(run.dialogs.errors.isEmpty());
  }
};

QTEST_MAIN(WindowJobTest)
#include "window_job_test.moc"
