/*
 * Must run before the QApplication exists; the sandbox variable is set only for root, never over a
 * non-empty value the user set.
 */
#include "browser/engine_start.h"

#include <unistd.h>

#include <QCoreApplication>

namespace quorvana::browser {

void PrepareEngineStart() {
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace quorvana::browser
