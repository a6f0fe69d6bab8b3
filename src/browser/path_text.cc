/*
 * Converts path bytes to and from QString only through QFile's file-name encoding, never through
 * GBK text conversion.
 */
#include "browser/path_text.h"

#include <QByteArray>
#include <QFile>

namespace quorvana::browser {

QString PathToQString(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string QStringToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace quorvana::browser
