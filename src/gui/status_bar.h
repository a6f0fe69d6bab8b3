// The main window's status bar: the page and row counts and the crawl's
// short state message ("正在搜索..."), then at the right where a search job
// stands, the "只要新公司" box with its count, what the last search passed
// over and the proxy in use.
//
// Every value has a setter of its own. A message that asks the user to act
// is shown in full by the info bar above the page; here it may be cut at the
// window's width, so its whole text is also the panel's tooltip.
#pragma once

#include <QStatusBar>

class QCheckBox;
class QLabel;

namespace quorvana::gui {

class StatusBar final : public QStatusBar {
  Q_OBJECT

 public:
  explicit StatusBar(QWidget* parent = nullptr);

  void SetPageCount(int pages);
  void SetCurrentPage(int page);
  void SetRecordCount(int records);
  void SetMessage(const QString& text);
  QString Message() const;
  // "已跳过已知公司：N", shown while "只要新公司" is ticked.
  void SetKnownSkipped(int skipped);
  // What the last search passed over: result pages skipped and pages the
  // portal refused. Shown only when there was any.
  void SetFinishNote(int skipped, int blocked);
  // "代理：host:port" while a proxy is in use; empty hides the panel.
  void SetProxy(const QString& text);
  // Where a search job stands: "关键词 i/n · PORTAL · 第P页", keyword i of
  // n; shown until ClearJobProgress.
  void SetJobProgress(int keyword, int keywords, const QString& portal, int page);
  void ClearJobProgress();

 signals:
  void newOnlyToggled(bool checked);

 private:
  QLabel* AddPanel(const char* name, const QString& text, int width);
  QLabel* AddPermanentPanel(const char* name);

  QLabel* page_count_ = nullptr;
  QLabel* current_page_ = nullptr;
  QLabel* record_count_ = nullptr;
  QLabel* message_ = nullptr;
  QCheckBox* new_only_ = nullptr;
  QLabel* known_skipped_ = nullptr;
  QLabel* finish_note_ = nullptr;
  QLabel* proxy_ = nullptr;
  QLabel* job_progress_ = nullptr;
};

}  // namespace quorvana::gui
