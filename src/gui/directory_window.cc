/*
 * Builds the directory window's controls, turns every change of them into a refresh of the model,
 * and exports what the current filter keeps. Refresh opens the directory on first use through
 * OpenDirectory, hands FilterOfControls to the model's SetFilter, and updates the count label and
 * export button through ShowCount. While the model's count is the quick one, a single-shot timer
 * starts a worker thread that counts the file on its own connection and posts the result back to
 * the UI thread. A generation counter, bumped by every StopExactCount, drops results that belong
 * to an earlier refresh.
 */
#include "gui/directory_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "base/busy_cursor.h"
#include "browser/gbk_qt.h"
#include "browser/path_text.h"
#include "directory/directory_export.h"
#include "gui/command_guard.h"
#include "gui/dialogs.h"
#include "gui/directory_model.h"
#include "gui/qt_busy_cursor.h"
#include "portals/portal_registry.h"
#include "results/export_formats.h"
#include "results/list_export.h"

namespace quorvana::gui {

namespace {

using browser::FromGbk;
using browser::ToGbk;
using directory::CompanyDirectory;

// The column lists of the export menu, as the results table's menu names them.
struct ColumnEntry {
  // Object name of the menu action, so it can be looked up by name.
  const char* name;
  // UTF-16 caption, turned into the action's text with QString::fromUtf16.
  const char16_t* caption;
  // Column handed to ExportShownColumn, which looks up its list format through ColumnExportFormat.
  int column;
};
constexpr ColumnEntry kColumnEntries[] = {
    {"directoryExportPhonesAction", u"导出电话号码列表", kExportPhone},
    {"directoryExportMobilesAction", u"导出手机号码列表", kExportMobile},
    {"directoryExportFaxesAction", u"导出传真号码列表", kExportFax},
    {"directoryExportWebSitesAction", u"导出互联网站列表", kExportWebSite},
    {"directoryExportMemberCodesAction", u"导出网络代码列表", kExportMemberCode},
};

}  // namespace

// Only builds and wires the controls; the database is first opened when Refresh calls
// OpenDirectory.
DirectoryWindow::DirectoryWindow(Dialogs& dialogs, std::string data_folder, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), data_folder_(std::move(data_folder)) {
  setObjectName(QStringLiteral("directoryWindow"));
  setWindowTitle(QStringLiteral(u"名录库"));
  // A window beside the main one: closing the main window still ends the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(1100, 640);

  auto* column = new QVBoxLayout(this);
  notice_ = new QLabel(this);
  notice_->setObjectName(QStringLiteral("directoryNotice"));
  notice_->setWordWrap(true);
  notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  notice_->hide();
  column->addWidget(notice_);

  auto* search_row = new QHBoxLayout();
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("directorySearch"));
  search_->setPlaceholderText(QStringLiteral(u"查找公司名称、联系人、电话、手机、传真或地址"));
  search_->setClearButtonEnabled(true);
  search_row->addWidget(search_, 1);
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("directoryCount"));
  count_->setMinimumWidth(110);
  count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  search_row->addWidget(count_);
  refresh_ = new QPushButton(QStringLiteral(u"刷新"), this);
  refresh_->setObjectName(QStringLiteral("directoryRefresh"));
  search_row->addWidget(refresh_);
  export_ = new QPushButton(QStringLiteral(u"导出"), this);
  export_->setObjectName(QStringLiteral("directoryExport"));
  export_menu_ = new QMenu(export_);
  export_menu_->setObjectName(QStringLiteral("directoryExportMenu"));
  QAction* all = export_menu_->addAction(QStringLiteral(u"导出全部名录数据"));
  all->setObjectName(QStringLiteral("directoryExportAllAction"));
  connect(all, &QAction::triggered, this, [this] { ExportShown(); });
  for (const ColumnEntry& entry : kColumnEntries) {
    QAction* action = export_menu_->addAction(QString::fromUtf16(entry.caption));
    action->setObjectName(QLatin1String(entry.name));
    connect(action, &QAction::triggered, this,
            [this, column = entry.column] { ExportShownColumn(column); });
  }
  export_->setMenu(export_menu_);
  search_row->addWidget(export_);
  column->addLayout(search_row);

  auto* filter_row = new QHBoxLayout();
  portal_ = new QComboBox(this);
  portal_->setObjectName(QStringLiteral("directoryPortal"));
  // The first item carries empty data, which FilterOfControls passes on as the portal; the other
  // items carry the portal's name as both text and data.
  portal_->addItem(QStringLiteral(u"全部网站"), QString());
  for (const Portal* portal : Portals()) {
    // Only portals that have a search are offered.
    if (portal->search) portal_->addItem(FromGbk(portal->name), FromGbk(portal->name));
  }
  filter_row->addWidget(portal_);
  keyword_ = new QLineEdit(this);
  keyword_->setObjectName(QStringLiteral("directoryKeyword"));
  keyword_->setPlaceholderText(QStringLiteral(u"关键词"));
  keyword_->setClearButtonEnabled(true);
  filter_row->addWidget(keyword_);
  region_ = new QLineEdit(this);
  region_->setObjectName(QStringLiteral("directoryRegion"));
  region_->setPlaceholderText(QStringLiteral(u"地区（省份或城市）"));
  region_->setClearButtonEnabled(true);
  filter_row->addWidget(region_);
  has_mobile_ = new QCheckBox(QStringLiteral(u"有手机"), this);
  has_mobile_->setObjectName(QStringLiteral("directoryHasMobile"));
  filter_row->addWidget(has_mobile_);
  has_fax_ = new QCheckBox(QStringLiteral(u"有传真"), this);
  has_fax_->setObjectName(QStringLiteral("directoryHasFax"));
  filter_row->addWidget(has_fax_);
  since_on_ = new QCheckBox(QStringLiteral(u"首次发现不早于"), this);
  since_on_->setObjectName(QStringLiteral("directorySinceOn"));
  filter_row->addWidget(since_on_);
  since_ = new QDateEdit(QDate::currentDate(), this);
  since_->setObjectName(QStringLiteral("directorySince"));
  since_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  since_->setCalendarPopup(true);
  // Stays disabled until the since box is ticked; the toggled handler below enables it.
  since_->setEnabled(false);
  filter_row->addWidget(since_);
  filter_row->addStretch(1);
  column->addLayout(filter_row);

  // Rows of one height: the view asks only for the rows it shows.
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("directoryView"));
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Row height is the font's height plus 6 pixels, the same for every row.
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  view_->setShowGrid(false);
  view_->setWordWrap(false);
  view_->setAlternatingRowColors(true);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setTextElideMode(Qt::ElideRight);
  view_->horizontalHeader()->setHighlightSections(false);
  view_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  column->addWidget(view_, 1);

  typing_pause_ = new QTimer(this);
  typing_pause_->setSingleShot(true);
  typing_pause_->setInterval(kTypingPauseMs);
  connect(typing_pause_, &QTimer::timeout, this, &DirectoryWindow::ApplyFilter);
  for (QLineEdit* edit : {search_, keyword_, region_}) {
    // Every keystroke restarts the single-shot timer, so ApplyFilter runs once, 300 ms after the
    // last change; Enter runs it at once, and Refresh stops the timer so it does not run a second
    // time.
    connect(edit, &QLineEdit::textChanged, typing_pause_, qOverload<>(&QTimer::start));
    connect(edit, &QLineEdit::returnPressed, this, &DirectoryWindow::ApplyFilter);
  }
  // The combo box and check boxes apply at once, with no typing pause.
  connect(portal_, &QComboBox::currentIndexChanged, this, &DirectoryWindow::ApplyFilter);
  connect(has_mobile_, &QCheckBox::toggled, this, &DirectoryWindow::ApplyFilter);
  connect(has_fax_, &QCheckBox::toggled, this, &DirectoryWindow::ApplyFilter);
  connect(since_on_, &QCheckBox::toggled, this, [this](bool on) {
    since_->setEnabled(on);
    ApplyFilter();
  });
  // A new date changes nothing while the since box is unticked, because FilterOfControls then
  // leaves the date out.
  connect(since_, &QDateEdit::dateChanged, this, [this] {
    if (since_on_->isChecked()) ApplyFilter();
  });
  connect(refresh_, &QPushButton::clicked, this, &DirectoryWindow::Refresh);
  count_pause_ = new QTimer(this);
  count_pause_->setObjectName(QStringLiteral("exactCountPause"));
  count_pause_->setSingleShot(true);
  count_pause_->setInterval(kExactCountDelayMs);
  connect(count_pause_, &QTimer::timeout, this, &DirectoryWindow::StartExactCount);
  // No model exists yet, so the label shows 0 and export is disabled.
  ShowCount();
}

DirectoryWindow::~DirectoryWindow() {
  // The worker reads nothing of the window, but posts to it.
  StopExactCount();
  // The view lets go of the model before the model goes.
  view_->setModel(nullptr);
}

void DirectoryWindow::closeEvent(QCloseEvent* event) {
  // Showing the window again refreshes it and counts anew.
  StopExactCount();
  // The directory and model stay open; only the worker stops.
  QWidget::closeEvent(event);
}

void DirectoryWindow::ShowWindow() {
  show();
  // Clears only the minimized flag, so a minimized window comes back in its earlier state.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
  Refresh();
}

bool DirectoryWindow::OpenDirectory() {
  // After the first success this returns at once, so the model is created and bound to the view
  // only once; after a failure directory_ stays null and the next Refresh tries again.
  if (directory_) return true;
  const std::string path = data_folder_ + CompanyDirectory::kFileName;
  try {
    directory_ = std::make_unique<CompanyDirectory>(path);
  } catch (const std::exception& e) {
    // The exception text is GBK and is converted for display.
    ShowNotice(QStringLiteral(u"名录库无法打开：%1").arg(FromGbk(e.what())), true);
    return false;
  }
  // The notice is kept and shown again by every successful Refresh.
  if (!directory_->set_aside_path().empty()) {
    set_aside_notice_ = QStringLiteral(u"%1 不是本程序的名录库，已改名为 %2，新的名录库从空开始。")
                            .arg(browser::PathToQString(path),
                                 browser::PathToQString(directory_->set_aside_path()));
  }
  model_ = std::make_unique<DirectoryModel>(*directory_);
  connect(model_.get(), &DirectoryModel::readFailed, this, [this](const QString& message) {
    ShowNotice(QStringLiteral(u"名录库读取失败：%1").arg(message), true);
  });
  view_->setModel(model_.get());
  QHeaderView* columns = view_->horizontalHeader();
  // The loop below sets each column's width from ColumnWidth, and the last column then stretches
  // to fill the rest of the view.
  columns->setStretchLastSection(true);
  for (int c = 0; c < model_->columnCount(); ++c) {
    columns->resizeSection(c, DirectoryModel::ColumnWidth(c));
  }
  return true;
}

directory::DirectoryFilter DirectoryWindow::FilterOfControls() const {
  directory::DirectoryFilter filter;
  // The search text is passed as typed, while the keyword and region are trimmed; all three are
  // converted to GBK.
  filter.text = ToGbk(search_->text());
  filter.portal = ToGbk(portal_->currentData().toString());
  filter.keyword = ToGbk(keyword_->text().trimmed());
  filter.region = ToGbk(region_->text().trimmed());
  filter.has_mobile = has_mobile_->isChecked();
  filter.has_fax = has_fax_->isChecked();
  // When the box is unticked, `since` keeps the filter's default.
  if (since_on_->isChecked()) {
    // Local midnight, as `directory export --since` takes a day.
    filter.since = QDateTime(since_->date(), QTime(0, 0)).toSecsSinceEpoch();
  }
  return filter;
}

void DirectoryWindow::Refresh() {
  // A pending typing pause would only refresh a second time with the same controls.
  typing_pause_->stop();
  if (!OpenDirectory()) {
    ShowCount();
    return;
  }
  // The busy cursor lasts for the scope, that is, while SetFilter reads.
  QtBusyCursor cursor;
  BusyCursorScope busy(cursor);
  try {
    model_->SetFilter(FilterOfControls());
    // On success the earlier error is replaced by the set-aside notice; that notice is usually
    // empty, which hides the label.
    ShowNotice(set_aside_notice_, true);
  } catch (const std::exception& e) {
    // SetFilter failed, and the model now shows nothing.
    ShowNotice(QStringLiteral(u"名录库读取失败：%1").arg(FromGbk(e.what())), true);
  }
  ShowCount();
  // A count of the earlier filter is of no use now.
  StopExactCount();
  // The worker is needed only for the quick count of an unfiltered directory; a filtered count is
  // exact already.
  if (!model_->CountIsExact()) count_pause_->start();
}

void DirectoryWindow::StartExactCount() {
  // Stopping first keeps at most one worker running; this also bumps the generation, and the line
  // below bumps it again.
  StopExactCount();
  if (!model_ || model_->CountIsExact()) return;
  const int generation = ++count_generation_;
  stop_count_ = false;
  count_worker_ =
      std::thread([this, generation, path = data_folder_ + CompanyDirectory::kFileName] {
        std::optional<std::int64_t> count;
        std::string failure;
        try {
          count = CompanyDirectory::CountCompaniesAt(path, stop_count_);
        } catch (const std::exception& e) {
          failure = e.what();
        }
        // An empty result with no error means stop_count_ was set, and nothing is posted.
        if (!count && failure.empty()) return;  // stopped
        // Run on the UI thread; dropped with the window should it go first.
        QMetaObject::invokeMethod(
            this,
            [this, generation, count, failure] {
              if (!failure.empty()) {
                // An error from an earlier refresh is not shown.
                if (generation == count_generation_) {
                  ShowNotice(QStringLiteral(u"名录库读取失败：%1").arg(FromGbk(failure)), true);
                }
                return;
              }
              // TakeExactCount checks the generation itself.
              TakeExactCount(generation, *count);
            },
            Qt::QueuedConnection);
      });
}

// Example: a start at generation 5 runs its worker as 6; the next Refresh stops it and makes the
// generation 7, so a result posted as 6 is dropped.
void DirectoryWindow::StopExactCount() {
  // Stopping the timer keeps a delayed start from launching a new worker.
  count_pause_->stop();
  // A result posted already is dropped by its generation.
  ++count_generation_;
  if (!count_worker_.joinable()) return;
  stop_count_ = true;
  // Blocks the UI thread until the worker notices stop_count_.
  count_worker_.join();
}

void DirectoryWindow::TakeExactCount(int generation, std::int64_t count) {
  if (generation != count_generation_ || !model_) return;
  // The worker has already posted its result, so the join returns promptly and leaves the thread
  // object free for the next start.
  if (count_worker_.joinable()) count_worker_.join();
  model_->TakeExactCount(count);
  ShowCount();
}

void DirectoryWindow::ApplyFilter() {
  if (!directory_) {
    // Nothing to filter until the directory opens; "刷新" tries again.
    typing_pause_->stop();
    return;
  }
  Refresh();
}

void DirectoryWindow::ShowCount() {
  count_->setText(CountText());
  // Export is disabled when no model exists or the count is zero.
  export_->setEnabled(model_ && model_->CompanyCount() > 0);
}

QString DirectoryWindow::CountText() const {
  return QStringLiteral(u"共 %1 家").arg(model_ ? model_->CompanyCount() : 0);
}

QString DirectoryWindow::NoticeText() const {
  // A hidden label reports no notice even if it still holds text.
  return notice_->isHidden() ? QString() : notice_->text();
}

void DirectoryWindow::ShowNotice(const QString& text, bool error) {
  notice_->setText(text);
  notice_->setStyleSheet(error ? QStringLiteral("color: #b00000;") : QString());
  // Empty text hides the label; without the error flag the red style is cleared.
  notice_->setVisible(!text.isEmpty());
}

bool DirectoryWindow::ExportShown() {
  QStringList filters;
  // The filters follow AllRowsExportFormats, so the dialog's filter index can map back to a format
  // in PickAllRowsFormat.
  for (const ExportFormat* format : AllRowsExportFormats())
    filters << FromGbk(format->dialog_filter);
  return Export(filters, nullptr);
}

bool DirectoryWindow::ExportShownColumn(int column) {
  const ExportFormat* format = ColumnExportFormat(column);
  // A column without a list format opens no dialog.
  if (format == nullptr) return false;
  return Export({FromGbk(format->dialog_filter), QStringLiteral("All files(*.*)")}, format);
}

bool DirectoryWindow::Export(const QStringList& filters, const ExportFormat* column_format) {
  // Nothing is shown, so there is nothing to write.
  if (!model_ || model_->CompanyCount() == 0) return false;
  FileDialogRequest request;
  request.title = QStringLiteral(u"名录库保存为");
  request.folder = browser::PathToQString(data_folder_);
  request.file_name =
      QString::fromStdString(ColumnListFileName(static_cast<int>(model_->CompanyCount())));
  request.default_extension = QString::fromLatin1(kDefaultExportExtension);
  request.filters = filters;
  request.confirm_overwrite = true;
  const FileDialogAnswer answer = dialogs_.SaveFile(this, request);
  // An empty path means the dialog was cancelled.
  if (answer.path.isEmpty()) return false;
  const std::string path = browser::QStringToPath(answer.path);
  const ExportFormat& format =
      column_format ? *column_format : PickAllRowsFormat(answer.filter_index, path);
  QtBusyCursor cursor;
  BusyCursorScope busy(cursor);
  return Guard(dialogs_, this,
               [&] { directory::ExportMatching(*directory_, model_->filter(), format, path); });
}

}  // namespace quorvana::gui
