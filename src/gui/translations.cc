// Loads Qt's zh_CN catalogues from the translations folder.
#include "gui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QtGlobal>

namespace quorvana::gui {

QStringList LoadQtChineseTranslations(QCoreApplication& app, const QString& folder) {
  const QString dir =
      folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  QStringList loaded;
  for (const char* catalogue : {"qtbase_zh_CN", "qtwebengine_zh_CN"}) {
    auto* translator = new QTranslator(&app);
    // By file name, not by QLocale: the machine's locale must not decide.
    if (translator->load(QString::fromLatin1(catalogue), dir) &&
        QCoreApplication::installTranslator(translator)) {
      loaded << translator->filePath();
    } else {
      delete translator;
    }
  }
  if (loaded.isEmpty() || !loaded.first().contains(QLatin1String("qtbase_zh_CN"))) {
    qWarning("Qt's Chinese texts (qtbase_zh_CN.qm) not found in %s: standard dialogs stay English",
             qUtf8Printable(dir));
  }
  return loaded;
}

}  // namespace quorvana::gui
