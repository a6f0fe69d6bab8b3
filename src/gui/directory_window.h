// The "名录库" window: every company of the data folder's directory in a
// table, a search box and filters over it, the count of what is shown, and
// the export table's formats for what is shown.
//
// A window of its own beside the main one, created when first asked for: the
// database is opened only then, so the main window's start-up never pays for
// it. The window holds its own connection and reads only on the UI thread,
// with no statement left open between events; a crawl writing the same file
// (WAL) goes on, and "刷新" or showing the window again reads the new rows.
// The one read that grows with the directory, the exact count of all of it,
// runs on a worker thread with a read-only connection of its own; closing
// the window stops and joins it.
//
// A directory that cannot be opened, or a foreign file set aside, is said in
// the window above the table; "刷新" tries again. Nothing here ends the
// program: every read and write runs behind a guard.
#pragma once

#include <QString>
#include <QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "directory/company_directory.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QTableView;

namespace quorvana {
struct ExportFormat;
}  // namespace quorvana

namespace quorvana::gui {

class Dialogs;
class DirectoryModel;

class DirectoryWindow final : public QWidget {
  Q_OBJECT

 public:
  // How long typing rests before the search runs.
  static constexpr int kTypingPauseMs = 300;
  // How long after a refresh the quick count of the whole directory is
  // checked (on the worker): after the first paint, so the rows show first.
  static constexpr int kExactCountDelayMs = 100;

  // `data_folder` ends in "/". Nothing is read until ShowWindow.
  DirectoryWindow(Dialogs& dialogs, std::string data_folder, QWidget* parent = nullptr);
  ~DirectoryWindow() override;

  // Opens the directory the first time (and after a failure), reads it
  // again and brings the window to the front.
  void ShowWindow();
  // Reads the directory again under the current filter.
  void Refresh();
  // Runs the filter the controls say now, without waiting for the pause.
  void ApplyFilter();

  // Writes what is shown: the whole-record formats with one save dialog (the
  // format by its filter or the file's extension), or the column list of
  // `column` (list_export.h). False when nothing was written.
  bool ExportShown();
  bool ExportShownColumn(int column);

  // Null until the directory was opened.
  DirectoryModel* model() const { return model_.get(); }
  QTableView* view() const { return view_; }
  QMenu* export_menu() const { return export_menu_; }
  // What the count label says, e.g. "共 12 家".
  QString CountText() const;
  // The error or notice above the table; empty when there is none.
  QString NoticeText() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Counts the whole directory on the worker, after the first paint.
  void StartExactCount();
  // Stops the worker and waits for it: within a few thousand rows.
  void StopExactCount();
  void TakeExactCount(int generation, std::int64_t count);
  bool OpenDirectory();
  directory::DirectoryFilter FilterOfControls() const;
  void ShowCount();
  void ShowNotice(const QString& text, bool error);
  bool Export(const QStringList& filters, const ExportFormat* column_format);

  Dialogs& dialogs_;
  std::string data_folder_;
  std::unique_ptr<directory::CompanyDirectory> directory_;
  // Declared after the directory, so it goes first.
  std::unique_ptr<DirectoryModel> model_;

  QLabel* notice_ = nullptr;
  QLineEdit* search_ = nullptr;
  QComboBox* portal_ = nullptr;
  QLineEdit* keyword_ = nullptr;
  QLineEdit* region_ = nullptr;
  QCheckBox* has_mobile_ = nullptr;
  QCheckBox* has_fax_ = nullptr;
  QCheckBox* since_on_ = nullptr;
  QDateEdit* since_ = nullptr;
  QLabel* count_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QPushButton* export_ = nullptr;
  QMenu* export_menu_ = nullptr;
  QTableView* view_ = nullptr;
  QTimer* typing_pause_ = nullptr;
  // Said above the table for the whole run once a foreign file was set aside.
  QString set_aside_notice_;

  QTimer* count_pause_ = nullptr;
  std::thread count_worker_;
  std::atomic<bool> stop_count_{false};
  // Which refresh a count belongs to: a result for an earlier one is dropped.
  int count_generation_ = 0;
};

}  // namespace quorvana::gui
