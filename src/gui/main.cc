// quorvana: starts the application and runs its event loop.

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <memory>
#include <optional>

#include "browser/demo_portal.h"
#include "browser/engine_start.h"
#include "browser/path_text.h"
#include "gui/application.h"
#include "gui/command_guard.h"
#include "gui/main_window.h"
#include "gui/qt_dialogs.h"
#include "gui/translations.h"
#include "io/error.h"
#include "settings/data_folder.h"

namespace {

// The exit status of a start on a data folder that a program without a
// window (a crawl of quorvana-cli) holds, as quorvana-cli's.
constexpr int kExitInUse = 4;

// The options of the window; the same parser answers --help and --version
// before the application object exists, and the rest after.
struct Options {
  QCommandLineOption data_dir{QStringLiteral("data-dir"),
                              QStringLiteral("Folder of the settings, autosave and browser files."),
                              QStringLiteral("DIR")};
  QCommandLineOption demo{QStringLiteral("demo"),
                          QStringLiteral("Crawl the built-in sample portal on this machine.")};
  // For start-up timing: quit as soon as the window is on screen.
  QCommandLineOption quit_after_show{QStringLiteral("quit-after-show")};

  void AddTo(QCommandLineParser& parser) {
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(data_dir);
    parser.addOption(demo);
    quit_after_show.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(quit_after_show);
  }
};

// --help and --version need no display, and the application object would
// abort without one: they are answered from the bare arguments. Anything
// the bare parse cannot take (Qt's own options such as -platform) and
// --help-all, which lists Qt's options, are left to the parse after the
// application object exists. Returns the exit status when the program is
// done.
std::optional<int> AnswerWithoutDisplay(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  Options options;
  options.AddTo(parser);
  if (!parser.parse(arguments)) return std::nullopt;
  if (parser.isSet(QStringLiteral("help"))) {
    // Without the application object Qt knows no program name.
    QString text = parser.helpText();
    text.replace(QStringLiteral("<executable_name>"),
                 arguments.value(0, QStringLiteral("quorvana")));
    std::fputs(qPrintable(text), stdout);
    return 0;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    std::printf("quorvana %s\n", QUORVANA_VERSION);
    return 0;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
  QElapsedTimer since_start;
  since_start.start();
  QCoreApplication::setApplicationName(QStringLiteral("quorvana"));
  QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANA_VERSION));
  if (const std::optional<int> done = AnswerWithoutDisplay(argc, argv)) return *done;
  quorvana::browser::PrepareEngineStart();
  QApplication app(argc, argv);
  quorvana::gui::LoadQtChineseTranslations(app);

  QCommandLineParser parser;
  Options options;
  options.AddTo(parser);
  parser.process(app);

  const std::string data_dir_option =
      quorvana::browser::QStringToPath(parser.value(options.data_dir));
  // One window per data folder: a later start brings the first to the front
  // and ends, before it starts anything that writes there. A folder whose
  // data folder or lock cannot be had is left to the window to report.
  std::unique_ptr<quorvana::gui::DataFolderClaim> claim;
  try {
    claim =
        std::make_unique<quorvana::gui::DataFolderClaim>(quorvana::DataFolderFor(data_dir_option));
  } catch (const quorvana::Error&) {
  }
  if (claim && !claim->held()) {
    if (claim->HandOver()) return 0;
    QMessageBox::warning(nullptr, QStringLiteral("quorvana"),
                         QString::fromLocal8Bit(claim->InUseMessage().c_str()));
    return kExitInUse;
  }

  // Before the browser engine starts: it reads the host mapping once.
  quorvana::browser::DemoPortalLauncher demo_portal;
  if (parser.isSet(options.demo)) {
    quorvana::gui::QtDialogs dialogs;
    quorvana::gui::Guard(dialogs, nullptr, [&] {
      demo_portal.Start(
          {quorvana::ExecutableFolder(), quorvana::DataFolderFor(data_dir_option), ""});
    });
  }

  quorvana::gui::Application application(data_dir_option);
  if (claim) application.AnswerLaterStarts(*claim);
  application.Show();

  if (parser.isSet(options.quit_after_show)) {
    QWindow* window = application.main_window().windowHandle();
    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, &app, [window, poll, &since_start] {
      if (!window || !window->isExposed()) return;
      poll->stop();
      std::printf("window shown after %lld ms\n", static_cast<long long>(since_start.elapsed()));
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
    poll->start(1);
  }
  return app.exec();
}
