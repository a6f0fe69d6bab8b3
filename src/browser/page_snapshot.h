// The snapshot of the current document that the page host answers from, the
// script that takes it (page_snapshot.js, compiled into the resources and read
// once), and the reading of that script's answer.
//
// Texts are GBK in the snapshot: the conversion from the page's UTF-16 happens
// here, once per answer, and only for an answer the host keeps (a large
// document's text is a megabyte).
#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <string>
#include <vector>

namespace quorvana::browser {

struct PageSnapshot {
  QString token;                                  // marks the document; empty: none seen
  QString href;                                   // the document's address
  std::optional<std::string> body;                // GBK; none: no body
  std::optional<std::vector<std::string>> links;  // GBK; none: no link list
};

// What the script is told: where a document counts as large, and whether a
// large document still loading is stopped (during a crawl).
struct SnapshotLimits {
  int layout_nodes = 0;
  int layout_text = 0;
  int large_frames = 0;
  int walk_nodes = 0;
  bool stop_large = false;
};

// The script to run in the page, called with `limits`.
QString PageSnapshotScript(const SnapshotLimits& limits);

// One answer of the script. An answer without a token comes from a run that
// found no document to mark.
class SnapshotAnswer {
 public:
  explicit SnapshotAnswer(const QVariant& result);

  const QString& token() const { return token_; }
  const QString& href() const { return href_; }
  // The document is past the limits it was read with.
  bool large() const;
  // The document says it has finished loading (readyState "complete").
  bool ready() const;
  // The snapshot the answer holds, its texts in GBK.
  PageSnapshot Read() const;

 private:
  QVariantMap map_;
  QString token_;
  QString href_;
};

}  // namespace quorvana::browser
