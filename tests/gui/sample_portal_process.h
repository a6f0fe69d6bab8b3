// The sample portal for the window's tests over the real browser engine: the
// program QUORVANA_SAMPLEPORTAL names, started on a free port, with every
// host name the engine looks up sent to it. Start it before any window.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "browser/demo_portal.h"

namespace quorvana::gui::testing {

// "" when the portal runs and the hosts are mapped to it; else why not.
inline QString StartSamplePortal(QProcess& portal, const QStringList& arguments) {
  const QString program = qEnvironmentVariable("QUORVANA_SAMPLEPORTAL");
  if (program.isEmpty()) return QStringLiteral("QUORVANA_SAMPLEPORTAL names no sample portal");
  portal.start(program, QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
  if (!portal.waitForStarted() || !portal.waitForReadyRead(10000)) {
    return program + QStringLiteral(" did not start");
  }
  const QByteArray first = portal.readLine().trimmed();
  if (!first.startsWith("PORT ")) return QString::fromUtf8(first);
  browser::MapAllHostsToLoopback(first.mid(5).toInt());
  return {};
}

}  // namespace quorvana::gui::testing
