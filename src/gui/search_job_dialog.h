// The "关键词列表…" dialog: the keywords of a search job, one a line (typed,
// pasted or loaded from a text file, UTF-8 or GBK), the searchable portals
// to search them on, and the result pages to read per search (0: to the end
// of the results).
//
// What the job will do is said under the keywords as they change: how many
// keywords and searches, and how many blank lines and repeated keywords it
// drops. "搜索" is enabled only for a job that can run: a keyword, a portal,
// and no more searches than a job may hold. The owner starts the job on
// accepted(), with job().
#pragma once

#include <QDialog>
#include <QList>

#include "settings/last_job.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace quorvana::gui {

class Dialogs;

class SearchJobDialog final : public QDialog {
  Q_OBJECT

 public:
  // Opens with `job`: its keywords, its portals ticked, its page limit.
  // `dialogs` asks for the file to load and tells its errors.
  SearchJobDialog(const LastJob& job, Dialogs& dialogs, QWidget* parent = nullptr);

  // The job as the dialog holds it: keywords each once, in their order; the
  // ticked portals in the portals' order.
  LastJob job() const;

 private:
  void LoadFile();
  void Update();

  Dialogs& dialogs_;
  QPlainTextEdit* keywords_ = nullptr;
  QLabel* note_ = nullptr;
  QList<QCheckBox*> portals_;
  QSpinBox* page_limit_ = nullptr;
  QPushButton* search_ = nullptr;
};

}  // namespace quorvana::gui
