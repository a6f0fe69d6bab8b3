// quorvana-render-icons: writes the program's icon as PNG files for the
// desktop's icon theme, OUT/<n>x<n>/apps/quorvana.png for each size given.
//
// Run at build time, so the installed icons are always the drawing the
// windows and the tray use; there is no picture file to keep in step.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

#include "gui/tray/program_icon.h"

int main(int argc, char* argv[]) {
  // Nothing is shown: no display is needed, at build time least of all.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: quorvana-render-icons OUT SIZE...\n");
    return 2;
  }
  for (qsizetype i = 2; i < args.size(); ++i) {
    bool ok = false;
    const int size = args[i].toInt(&ok);
    if (!ok || size < 1 || size > 1024) {
      std::fprintf(stderr, "quorvana-render-icons: bad size %s\n", qPrintable(args[i]));
      return 2;
    }
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(size);
    const QString file = folder + QStringLiteral("/quorvana.png");
    if (!QDir().mkpath(folder) || !quorvana::gui::DrawProgramIcon(size).save(file, "PNG")) {
      std::fprintf(stderr, "quorvana-render-icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
