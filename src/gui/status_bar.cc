#include "gui/status_bar.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>

#include "gui/maker_info.h"

namespace quorvana::gui {

namespace {

constexpr int kCountPanelWidth = 50;
constexpr int kCaptionPanelWidth = 52;

// A panel whose text, when wider than the panel, ends in "…" instead of being
// cut in the middle of a character; text() stays the whole text.
class ElidedLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect room = contentsRect();
    painter.drawText(room, static_cast<int>(alignment()),
                     fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
  }
};

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
  setObjectName(QStringLiteral("statusBar"));
  AddPanel("pageCountCaption", QStringLiteral(u"总页数："), kCaptionPanelWidth);
  page_count_ = AddPanel("pageCountLabel", QString(), kCountPanelWidth);
  AddPanel("currentPageCaption", QStringLiteral(u"当前页："), kCaptionPanelWidth);
  current_page_ = AddPanel("currentPageLabel", QString(), kCountPanelWidth);
  AddPanel("recordCountCaption", QStringLiteral(u"名录数："), kCaptionPanelWidth);
  record_count_ = AddPanel("recordCountLabel", QString(), kCountPanelWidth);
  message_ = AddPanel("statusMessageLabel", MakerContactLine(), 0);

  job_progress_ = AddPermanentPanel("jobProgressLabel");
  // The search bar has no room left at the window's width, so this box sits
  // with its count at the right of the status bar. Off by default: a plain
  // search reads every company listed.
  new_only_ = new QCheckBox(QStringLiteral(u"只要新公司"), this);
  new_only_->setObjectName(QStringLiteral("newOnlyCheck"));
  new_only_->setLayoutDirection(Qt::RightToLeft);
  new_only_->setChecked(false);
  new_only_->setToolTip(QStringLiteral(u"跳过以前搜索过的公司"));
  addPermanentWidget(new_only_);
  known_skipped_ = AddPermanentPanel("knownSkippedLabel");
  known_skipped_->setText(QStringLiteral(u"已跳过已知公司：0"));
  finish_note_ = AddPermanentPanel("finishNoteLabel");
  proxy_ = AddPermanentPanel("proxyLabel");
  connect(new_only_, &QCheckBox::toggled, this, [this](bool checked) {
    known_skipped_->setVisible(checked);
    emit newOnlyToggled(checked);
  });
}

QLabel* StatusBar::AddPanel(const char* name, const QString& text, int width) {
  // Only the message panel can hold more than fits.
  QLabel* panel = width > 0 ? new QLabel(text, this) : new ElidedLabel(text, this);
  panel->setObjectName(QLatin1String(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  if (width > 0) {
    panel->setFixedWidth(width);
    addWidget(panel);
  } else {
    panel->setMinimumWidth(kCountPanelWidth);  // the last panel takes the rest of the bar
    addWidget(panel, 1);
  }
  return panel;
}

QLabel* StatusBar::AddPermanentPanel(const char* name) {
  auto* panel = new QLabel(this);
  panel->setObjectName(QLatin1String(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  addPermanentWidget(panel);
  panel->setVisible(false);
  return panel;
}

void StatusBar::SetPageCount(int pages) { page_count_->setText(QString::number(pages)); }
void StatusBar::SetCurrentPage(int page) { current_page_->setText(QString::number(page)); }
void StatusBar::SetRecordCount(int records) { record_count_->setText(QString::number(records)); }

void StatusBar::SetMessage(const QString& text) {
  message_->setText(text);
  message_->setToolTip(text);
}

QString StatusBar::Message() const { return message_->text(); }

void StatusBar::SetKnownSkipped(int skipped) {
  known_skipped_->setText(QStringLiteral(u"已跳过已知公司：%1").arg(skipped));
}

void StatusBar::SetFinishNote(int skipped, int blocked) {
  QStringList parts;
  if (skipped > 0) parts << QStringLiteral(u"本次跳过%1页").arg(skipped);
  if (blocked > 0) parts << QStringLiteral(u"被拦截%1页").arg(blocked);
  finish_note_->setText(parts.join(QStringLiteral(u"，")));
  finish_note_->setVisible(!parts.isEmpty());
}

void StatusBar::SetProxy(const QString& text) {
  proxy_->setText(text);
  proxy_->setVisible(!text.isEmpty());
}

void StatusBar::SetJobProgress(int keyword, int keywords, const QString& portal, int page) {
  job_progress_->setText(QStringLiteral(u"关键词 %1/%2 · %3 · 第%4页")
                             .arg(keyword)
                             .arg(keywords)
                             .arg(portal)
                             .arg(page));
  job_progress_->setVisible(true);
}

void StatusBar::ClearJobProgress() {
  job_progress_->clear();
  job_progress_->setVisible(false);
}

}  // namespace quorvana::gui
