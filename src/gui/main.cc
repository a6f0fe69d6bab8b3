// quorvana: starts the application and runs its event loop.
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "browser/demo_portal.h"
#include "gui/application.h"
#include "gui/command_guard.h"
#include "gui/main_window.h"
#include "gui/qt_dialogs.h"
#include "gui/translations.h"
#include "settings/data_folder.h"

int main(int argc, char* argv[]) {
  QElapsedTimer since_start;
  since_start.start();
  // Chromium cannot start its sandbox as root; only then run without it.
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  quorvana::gui::LoadQtChineseTranslations(app);

  QCommandLineParser parser;
  parser.addHelpOption();
  QCommandLineOption data_dir(QStringLiteral("data-dir"),
                              QStringLiteral("Folder of the settings, autosave and browser files."),
                              QStringLiteral("DIR"));
  parser.addOption(data_dir);
  QCommandLineOption demo(QStringLiteral("demo"),
                          QStringLiteral("Crawl the built-in sample portal on this machine."));
  parser.addOption(demo);
  // For start-up timing: quit as soon as the window is on screen.
  QCommandLineOption quit_after_show(QStringLiteral("quit-after-show"));
  quit_after_show.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(quit_after_show);
  parser.process(app);

  const std::string data_dir_option = parser.value(data_dir).toLocal8Bit().toStdString();
  // Before the browser engine starts: it reads the host mapping once.
  quorvana::browser::DemoPortalLauncher demo_portal;
  if (parser.isSet(demo)) {
    quorvana::gui::QtDialogs dialogs;
    quorvana::gui::Guard(dialogs, nullptr, [&] {
      demo_portal.Start(
          {quorvana::ExecutableFolder(), quorvana::DataFolderFor(data_dir_option), ""});
    });
  }

  quorvana::gui::Application application(data_dir_option);
  application.Show();

  if (parser.isSet(quit_after_show)) {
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
