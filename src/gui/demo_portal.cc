#include "gui/demo_portal.h"

#include <sys/prctl.h>

#include <csignal>

#include "io/error.h"

namespace quorvana::gui {

namespace {

constexpr int kStartTimeoutMs = 10000;

}  // namespace

DemoPortal::~DemoPortal() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(3000)) {
    process_.kill();
    process_.waitForFinished(3000);
  }
}

void DemoPortal::Start(const std::string& program_folder, const std::string& data_folder) {
  const QString program =
      QString::fromLocal8Bit(program_folder.c_str()) + QStringLiteral("quorvana-sampleportal");
  process_.setStandardErrorFile(QProcess::nullDevice());  // its request log
  // The server goes with the program even when the program is killed.
  process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  process_.start(program,
                 {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"),
                  QString::fromLocal8Bit(data_folder.c_str())});
  if (!process_.waitForStarted(kStartTimeoutMs)) {
    throw Error("Cannot start the sample portal: " + process_.errorString().toStdString());
  }
  // The first line is "PORT <n>".
  while (!process_.canReadLine()) {
    if (!process_.waitForReadyRead(kStartTimeoutMs)) {
      throw Error("The sample portal did not report its port");
    }
  }
  const QByteArray line = process_.readLine().trimmed();
  bool ok = false;
  port_ = line.startsWith("PORT ") ? line.mid(5).toInt(&ok) : 0;
  if (!ok || port_ <= 0) throw Error("The sample portal did not report its port");

  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (!flags.isEmpty()) flags += ' ';
  // Quoted: WebEngine splits the variable at blanks outside quotes.
  flags += "--host-resolver-rules=\"MAP * 127.0.0.1:" + QByteArray::number(port_) + '"';
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

}  // namespace quorvana::gui
