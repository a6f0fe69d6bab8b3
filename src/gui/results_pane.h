// The results table of the main window: the rows of the crawl's table in
// nine columns, the newest one scrolled into view, and the context menu of
// exports, list tools, the crawl's options, its log and search jobs.
//
// The pane shows a ResultsTable it does not own (ShowTable); DropTable lets go
// of it before the table goes.
#pragma once

#include <QTreeView>

#include "gui/window_command.h"

class QMenu;

namespace quorvana {
class ResultsTable;
}  // namespace quorvana

namespace quorvana::gui {

class ResultsModel;

class ResultsPane final : public QTreeView {
  Q_OBJECT

 public:
  explicit ResultsPane(QWidget* parent = nullptr);
  ~ResultsPane() override;

  void ShowTable(ResultsTable& table);
  void DropTable();
  QMenu* menu() const { return menu_; }

 signals:
  void commandRequested(WindowCommand command);
  void crawlOptionsRequested();
  void searchJobRequested();
  void crawlLogRequested();
  void recordCountChanged(int record_count);

 private:
  void AddMenuEntry(const char* name, const QString& caption, WindowCommand command);
  void ShowNewestRow();

  QMenu* menu_ = nullptr;
  ResultsModel* model_ = nullptr;
  bool scroll_pending_ = false;
};

}  // namespace quorvana::gui
