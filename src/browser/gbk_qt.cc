/*
 * Converts between GBK bytes and QString through UTF-8 both ways, leaving the GBK work to the text
 * module.
 */
#include "browser/gbk_qt.h"

#include "text/encoding.h"

namespace quorvana::browser {

QString FromGbk(std::string_view gbk) {
  const std::string utf8 = text::GbkToUtf8(gbk);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToGbk(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return text::Utf8ToGbk(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace quorvana::browser
