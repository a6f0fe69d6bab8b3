// quorvana-crawl: the crawl command of quorvana-cli, which runs this program
// in its own place for `quorvana-cli crawl ...` (argv[1] is "crawl"). It
// alone loads the browser engine.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/commands.h"

namespace {

QtMessageHandler engine_handler = nullptr;

// The engine's start-up reports of a machine without a graphics device or,
// as root, without its sandbox: noise on a progress stream, and nothing the
// user can act on. Only these exact lines are dropped.
void QuietEngineStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const QString line = message.trimmed();
  if (line == QLatin1String("No suitable graphics backend found") ||
      line == QLatin1String("Sandboxing disabled by user.")) {
    return;
  }
  if (engine_handler) {
    engine_handler(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

// What the engine needs to know before the application object exists: no
// window system unless the user chose one, and no graphics device; the
// engine then neither tries one nor warns that it found none.
void PrepareEngine() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (!flags.contains("--disable-gpu")) {
    if (!flags.isEmpty()) flags += ' ';
    flags += "--disable-gpu";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  }
  engine_handler = qInstallMessageHandler(QuietEngineStart);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "crawl") != 0) {
    std::cerr << "quorvana-crawl: started by quorvana-cli crawl (see quorvana-cli --help)\n";
    return quorvana::cli::kExitUsage;
  }
  PrepareEngine();
  auto crawl = quorvana::cli::MakeCrawlCommand();
  return quorvana::cli::RunCommand("quorvana-cli", *crawl, argc - 2, argv + 2, std::cout,
                                   std::cerr);
}
