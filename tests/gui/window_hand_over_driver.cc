// window_hand_over_driver: the real window (application, browser engine) on
// a data folder, claimed as the program claims it, for a test that starts
// the program a second time on the same folder.
//
//   window_hand_over_driver DATA_DIR
//
// Shows the window, minimises it and says "ready" on stdout; when a later
// start brings it to the front it says "front" and quits with status 0;
// status 1 when the folder is not free, 2 when nothing came in time.

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "browser/engine_start.h"
#include "gui/application.h"
#include "gui/main_window.h"
#include "settings/data_folder.h"

namespace {

constexpr int kWatchdogMs = 90000;

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_hand_over_driver DATA_DIR\n");
    return 2;
  }
  quorvana::browser::PrepareEngineStart();
  QApplication app(argc, argv);
  const std::string data_dir = argv[1];
  quorvana::gui::DataFolderClaim claim(quorvana::DataFolderFor(data_dir));
  if (!claim.held()) {
    std::fprintf(stderr, "%s\n", claim.InUseMessage().c_str());
    return 1;
  }
  quorvana::gui::Application application(data_dir);
  application.AnswerLaterStarts(claim);
  application.Show();
  quorvana::gui::MainWindow& window = application.main_window();

  bool minimised = false;
  auto* poll = new QTimer(&app);
  QObject::connect(poll, &QTimer::timeout, &app, [&] {
    if (!minimised) {
      window.showMinimized();
      minimised = window.isMinimized();
      if (minimised) Say("ready");
      return;
    }
    if (window.isVisible() && !window.isMinimized()) {
      Say("front");
      QCoreApplication::exit(0);
    }
  });
  poll->start(50);
  QTimer::singleShot(kWatchdogMs, &app, [] { QCoreApplication::exit(2); });
  return app.exec();
}
