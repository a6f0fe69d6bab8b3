/*
 * Edits a search job seeded from a LastJob: a keyword text box, one check box per searchable
 * portal, and a page limit. Every keyword edit and portal toggle runs Update. Update splits the
 * text with tools::SplitKeywords, multiplies the keyword count by the ticked portals, writes the
 * note and enables the search button. job() builds its result by the same split, so it matches the
 * counts the note showed. LoadFile appends a file's keywords to the text, which in turn triggers
 * Update.
 */
#include "gui/search_job_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "browser/gbk_qt.h"
#include "browser/path_text.h"
#include "crawl/search_bar_view.h"
#include "gui/command_guard.h"
#include "gui/dialogs.h"
#include "portals/portal_registry.h"
#include "session/search_job.h"
#include "tools/keyword_list.h"

namespace quorvana::gui {

using browser::FromGbk;
using browser::ToGbk;

SearchJobDialog::SearchJobDialog(const LastJob& job, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("searchJobDialog"));
  setWindowTitle(QStringLiteral(u"关键词列表"));
  auto* column = new QVBoxLayout(this);

  auto* keywords_row = new QHBoxLayout;
  keywords_row->addWidget(new QLabel(QStringLiteral(u"关键词（每行一个）："), this), 1);
  auto* load = new QPushButton(QStringLiteral(u"从文件载入…"), this);
  load->setObjectName(QStringLiteral("loadKeywordsButton"));
  // Not an auto-default button, so pressing Enter in the dialog does not open the file dialog.
  load->setAutoDefault(false);
  connect(load, &QPushButton::clicked, this, &SearchJobDialog::LoadFile);
  keywords_row->addWidget(load);
  column->addLayout(keywords_row);

  keywords_ = new QPlainTextEdit(this);
  keywords_->setObjectName(QStringLiteral("jobKeywordsEdit"));
  keywords_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QStringList lines;
  for (const std::string& keyword : job.keywords) lines << FromGbk(keyword);
  // One keyword per line, in the job's order.
  keywords_->setPlainText(lines.join(QLatin1Char('\n')));
  column->addWidget(keywords_, 1);

  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("jobNoteLabel"));
  note_->setWordWrap(true);
  column->addWidget(note_);

  auto* form = new QFormLayout;
  auto* portal_row = new QHBoxLayout;
  for (const Portal* portal : Portals()) {
    if (!portal->Searchable()) continue;
    auto* check = new QCheckBox(FromGbk(portal->name), this);
    check->setObjectName(QStringLiteral("jobPortalCheck"));
    // A portal is ticked when its GBK name is among the job's portals. A job portal that is not
    // searchable gets no box and so is absent from job().
    check->setChecked(std::find(job.portals.begin(), job.portals.end(), portal->name) !=
                      job.portals.end());
    connect(check, &QCheckBox::toggled, this, &SearchJobDialog::Update);
    portal_row->addWidget(check);
    portals_ << check;
  }
  portal_row->addStretch(1);
  form->addRow(QStringLiteral(u"搜索引擎："), portal_row);

  page_limit_ = new QSpinBox(this);
  page_limit_->setObjectName(QStringLiteral("jobPageLimitSpin"));
  page_limit_->setRange(0, SearchBarView::kMaxStartPage);
  // Shown instead of the number at the minimum, 0, the value meaning no page limit.
  page_limit_->setSpecialValueText(QStringLiteral(u"0（到结果末尾）"));
  page_limit_->setValue(job.page_limit);
  page_limit_->setToolTip(QStringLiteral(u"0：每个搜索都搜索到结果末尾"));
  form->addRow(QStringLiteral(u"每个搜索最多页数："), page_limit_);
  column->addLayout(form);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  search_ = buttons->button(QDialogButtonBox::Ok);
  search_->setObjectName(QStringLiteral("jobSearchButton"));
  search_->setText(QStringLiteral(u"搜索"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral(u"取消"));
  connect(buttons, &QDialogButtonBox::accepted, this, &SearchJobDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &SearchJobDialog::reject);
  column->addWidget(buttons);

  connect(keywords_, &QPlainTextEdit::textChanged, this, &SearchJobDialog::Update);
  resize(420, 360);
  // Run once directly so the note and the search button match the starting job before any edit.
  Update();
}

LastJob SearchJobDialog::job() const {
  LastJob job;
  // Blank lines and repeats are dropped here just as in Update's count.
  job.keywords = tools::SplitKeywords(ToGbk(keywords_->toPlainText())).keywords;
  for (const QCheckBox* check : portals_) {
    // The box caption is converted back to GBK to give the portal name.
    if (check->isChecked()) job.portals.push_back(ToGbk(check->text()));
  }
  job.page_limit = page_limit_->value();
  return job;
}

void SearchJobDialog::LoadFile() {
  FileDialogRequest request;
  request.title = QStringLiteral(u"载入关键词列表");
  request.filters = {QStringLiteral(u"文本文件 (*.txt)"), QStringLiteral(u"所有文件 (*)")};
  const FileDialogAnswer answer = dialogs_.OpenFile(this, request);
  // An empty path ends the load with the text unchanged.
  if (answer.path.isEmpty()) return;
  Guard(dialogs_, this, [&] {
    const QString text = FromGbk(tools::ReadKeywordFileText(browser::QStringToPath(answer.path)));
    // Added to what is there: repeats across the lists are dropped as any.
    QString all = keywords_->toPlainText();
    // A newline is added only when missing, so the first loaded keyword does not join the last
    // typed one: a plus b and c on two lines becomes three lines a, b, c.
    if (!all.isEmpty() && !all.endsWith(QLatin1Char('\n'))) all += QLatin1Char('\n');
    // Setting the text fires textChanged, so Update recounts the merged list.
    keywords_->setPlainText(all + text);
  });
}

void SearchJobDialog::Update() {
  const tools::KeywordList list = tools::SplitKeywords(ToGbk(keywords_->toPlainText()));
  const qsizetype portals = std::count_if(
      portals_.begin(), portals_.end(), [](const QCheckBox* check) { return check->isChecked(); });
  // Each keyword is searched on each ticked portal: 12 keywords and 2 portals make 24 searches,
  // and no ticked portal makes 0.
  const std::size_t searches = list.keywords.size() * static_cast<std::size_t>(portals);
  QString note = QStringLiteral(u"%1个关键词，%2个搜索").arg(list.keywords.size()).arg(searches);
  if (list.blank > 0 || list.repeated > 0) {
    note +=
        QStringLiteral(u"；已去掉%1个空行、%2个重复的关键词").arg(list.blank).arg(list.repeated);
  }
  // Above SearchJobSetup::kMaxSearches the job is held back here, before it can start.
  const bool too_many = searches > SearchJobSetup::kMaxSearches;
  if (too_many) {
    note += QStringLiteral(u"；一个任务最多%1个搜索").arg(SearchJobSetup::kMaxSearches);
  }
  note_->setText(note);
  // Enabled only for between 1 and kMaxSearches searches.
  search_->setEnabled(searches > 0 && !too_many);
}

}  // namespace quorvana::gui
