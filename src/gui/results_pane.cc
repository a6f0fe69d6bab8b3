/*
 * Shows a results table in a fixed-height, single-selection tree view with no expanding, and
 * offers a context menu whose entries only emit signals. Export and tool entries emit
 * commandRequested with their command; the last three entries emit their own signals. ShowTable
 * builds a new ResultsModel over the table, replacing any earlier one, sizes the columns and
 * forwards the model's count signals. DropTable detaches and deletes that model. Appends are
 * coalesced into one deferred scroll to the newest row per pass of the event loop.
 */
#include "gui/results_pane.h"

#include <QHeaderView>
#include <QMenu>
#include <QTimer>

#include "gui/results_model.h"

namespace quorvana::gui {

namespace {

constexpr int kHeight = 132;

}  // namespace

ResultsPane::ResultsPane(QWidget* parent) : QTreeView(parent) {
  setObjectName(QStringLiteral("resultsView"));
  setFixedHeight(kHeight);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Uniform heights keep layout and scrolling O(1) per row at 100,000 rows.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setTextElideMode(Qt::ElideNone);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  // Parented to the pane, so the menu and its actions are destroyed with it.
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("resultsMenu"));
  AddMenuEntry("exportAllAction", QStringLiteral(u"导出全部名录数据"), WindowCommand::kExportAll);
  AddMenuEntry("exportPhonesAction", QStringLiteral(u"导出电话号码列表"),
               WindowCommand::kExportPhones);
  AddMenuEntry("exportMobilesAction", QStringLiteral(u"导出手机号码列表"),
               WindowCommand::kExportMobiles);
  AddMenuEntry("exportFaxesAction", QStringLiteral(u"导出传真号码列表"),
               WindowCommand::kExportFaxes);
  AddMenuEntry("exportWebSitesAction", QStringLiteral(u"导出互联网站列表"),
               WindowCommand::kExportWebSites);
  AddMenuEntry("exportMemberCodesAction", QStringLiteral(u"导出网络代码列表"),
               WindowCommand::kExportMemberCodes);
  AddMenuEntry("fieldConverterAction", QStringLiteral(u"定向导出数据项目"),
               WindowCommand::kFieldConverter);
  AddMenuEntry("faxTidierAction", QStringLiteral(u"传真号码列表整理"), WindowCommand::kFaxTidier);
  AddMenuEntry("directoryWindowAction", QStringLiteral(u"名录库"), WindowCommand::kDirectory);
  menu_->addSeparator();
  QAction* options = menu_->addAction(QStringLiteral(u"搜索选项"));
  options->setObjectName(QStringLiteral("crawlOptionsAction"));
  connect(options, &QAction::triggered, this, &ResultsPane::crawlOptionsRequested);
  QAction* log = menu_->addAction(QStringLiteral(u"打开搜索日志"));
  log->setObjectName(QStringLiteral("openCrawlLogAction"));
  connect(log, &QAction::triggered, this, &ResultsPane::crawlLogRequested);
  QAction* job = menu_->addAction(QStringLiteral(u"关键词列表…"));
  job->setObjectName(QStringLiteral("searchJobAction"));
  connect(job, &QAction::triggered, this, &ResultsPane::searchJobRequested);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QTreeView::customContextMenuRequested, this,
          [this](const QPoint& pos) { menu_->popup(viewport()->mapToGlobal(pos)); });
}

// Removes the model, and with it the table's listener, before the view is torn down.
ResultsPane::~ResultsPane() { DropTable(); }

void ResultsPane::AddMenuEntry(const char* name, const QString& caption, WindowCommand command) {
  QAction* action = menu_->addAction(caption);
  action->setObjectName(QLatin1String(name));
  // command is captured by value, so each action emits its own command.
  connect(action, &QAction::triggered, this, [this, command] { emit commandRequested(command); });
}

void ResultsPane::ShowTable(ResultsTable& table) {
  // Only one model listens at a time: an earlier table is let go first.
  DropTable();
  model_ = new ResultsModel(table, this);
  setModel(model_);
  QHeaderView* columns = header();
  columns->setStretchLastSection(false);
  columns->setSectionsMovable(false);
  // Widths are set after setModel because the header has sections only once a model is attached.
  for (int c = 0; c < model_->columnCount(); ++c) {
    columns->resizeSection(c, ResultsModel::ColumnWidth(c));
  }
  connect(model_, &ResultsModel::rowAppended, this, [this](int, int record_count) {
    emit recordCountChanged(record_count);
    // One scroll per burst of appends: the newest row is in view once the
    // event loop runs, without relaying out the view after every row.
    if (!scroll_pending_) {
      scroll_pending_ = true;
      // Fifty rows appended in one pass emit fifty counts but queue one timer and one scrollTo.
      // The timer is tied to this pane, so it does not fire after the pane is gone.
      QTimer::singleShot(0, this, &ResultsPane::ShowNewestRow);
    }
  });
  connect(model_, &ResultsModel::recordCountChanged, this, &ResultsPane::recordCountChanged);
}

void ResultsPane::DropTable() {
  // Does nothing when no table is shown, so both the destructor and ShowTable can call it freely.
  if (!model_) return;
  // The model listens to the table until it is deleted.
  setModel(nullptr);
  // The view is detached first so it never refers to a deleted model.
  delete model_;
  model_ = nullptr;
}

void ResultsPane::ShowNewestRow() {
  // The flag is cleared before the check, so the next append queues a new scroll even if the model
  // was dropped meanwhile.
  scroll_pending_ = false;
  if (!model_) return;
  const int rows = model_->rowCount();
  // An empty table has no row to scroll to.
  if (rows > 0) scrollTo(model_->index(rows - 1, 0));
}

}  // namespace quorvana::gui
