#include "browser/page_snapshot.h"

#include <QFile>
#include <QtGlobal>

#include "browser/gbk_qt.h"

namespace quorvana::browser {

namespace {

QString ReadScript() {
  QFile file(QStringLiteral(":/browser/page_snapshot.js"));
  // Only a broken build lacks it, and without it no page would ever have a
  // body: better to stop at once than to crawl empty pages.
  if (!file.open(QIODevice::ReadOnly)) qFatal("The page snapshot script is not in the resources");
  return QString::fromUtf8(file.readAll());
}

bool IsText(const QVariant& value) { return value.typeId() == QMetaType::QString; }

}  // namespace

QString PageSnapshotScript(const SnapshotLimits& limits) {
  static const QString script = ReadScript();
  return script + QStringLiteral("(%1, %2, %3, %4, %5)\n")
                      .arg(QString::number(limits.layout_nodes),
                           QString::number(limits.layout_text),
                           QString::number(limits.large_frames),
                           limits.stop_large ? QStringLiteral("true") : QStringLiteral("false"),
                           QString::number(limits.walk_nodes));
}

SnapshotAnswer::SnapshotAnswer(const QVariant& result)
    : map_(result.toMap()),
      token_(map_.value(QStringLiteral("token")).toString()),
      href_(map_.value(QStringLiteral("href")).toString()) {}

bool SnapshotAnswer::large() const { return map_.value(QStringLiteral("large")).toBool(); }

bool SnapshotAnswer::ready() const {
  return map_.value(QStringLiteral("ready")).toString() == QLatin1String("complete");
}

PageSnapshot SnapshotAnswer::Read() const {
  PageSnapshot snapshot{token_, href_, std::nullopt, std::nullopt};
  const QVariant text = map_.value(QStringLiteral("text"));
  if (IsText(text)) {
    // Pages lay labels out with &nbsp;, which GBK lacks: as "?" bytes a label
    // like "电&nbsp;&nbsp;话：" would never match the reader's.
    QString body = text.toString();
    body.replace(QChar(0x00A0), QLatin1Char(' '));
    snapshot.body = ToGbk(body);
  }
  const QVariant links = map_.value(QStringLiteral("links"));
  if (links.typeId() == QMetaType::QVariantList) {
    std::vector<std::string> addresses;
    const QVariantList list = links.toList();
    addresses.reserve(static_cast<std::size_t>(list.size()));
    for (const QVariant& link : list) addresses.push_back(ToGbk(link.toString()));
    snapshot.links = std::move(addresses);
  }
  return snapshot;
}

}  // namespace quorvana::browser
