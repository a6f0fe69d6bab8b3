/*
 * Builds the search bar row of pace, autosave, start page, portal and keyword widgets, and
 * implements SearchBarView over them. Getters read the widgets and convert their text to GBK; the
 * Store and Set methods write back, converting from GBK. Crawl state is pushed out of the bar:
 * button enabling goes to the toolbar buttons given through SetCrawlButtons, counts and the state
 * message go to the StatusBar, and messages go to Dialogs. Keyword edits are routed into
 * KeywordChanged once construction is done.
 */
#include "gui/search_bar.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "browser/gbk_qt.h"
#include "gui/dialogs.h"
#include "gui/lenient_spin_box.h"
#include "gui/status_bar.h"
#include "portals/portal_registry.h"

namespace quorvana::gui {

using browser::FromGbk;
using browser::ToGbk;

namespace {

constexpr int kHeight = 28;

}  // namespace

SearchBar::SearchBar(StatusBar& status, Dialogs& dialogs, std::string result_address,
                     QWidget* parent)
    : QFrame(parent),
      status_(status),
      dialogs_(dialogs),
      result_address_(std::move(result_address)) {
  setObjectName(QStringLiteral("searchBar"));
  setFixedHeight(kHeight);
  setFrameShape(QFrame::NoFrame);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(3);

  // Adds a caption and then its widget, so each label sits immediately left of what it names; the
  // buddy link lets the label pass focus to that widget.
  auto label = [this, row](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    row->addWidget(l);
    row->addWidget(buddy);
  };

  pace_ = new LenientSpinBox(this);
  pace_->setObjectName(QStringLiteral("paceSpin"));
  // setValue clamps to this range, so stored paces stay within the SearchBarView bounds.
  pace_->setRange(kMinPace, kMaxPace);
  pace_->setValue(kDefaultPace);
  pace_->setFixedWidth(48);
  label(QStringLiteral(u"速度秒]："), pace_);

  autosave_ = new QCheckBox(QStringLiteral(u"定时存盘"), this);
  autosave_->setObjectName(QStringLiteral("autosaveCheck"));
  autosave_->setLayoutDirection(Qt::RightToLeft);  // caption on the left of the box
  autosave_->setChecked(false);
  row->addSpacing(4);
  row->addWidget(autosave_);
  row->addSpacing(4);

  start_page_ = new LenientSpinBox(this);
  start_page_->setObjectName(QStringLiteral("startPageSpin"));
  start_page_->setRange(kMinStartPage, kMaxStartPage);
  start_page_->setValue(1);
  start_page_->setFixedWidth(72);
  label(QStringLiteral(u"搜索起始页号："), start_page_);

  portal_ = new QComboBox(this);
  portal_->setObjectName(QStringLiteral("portalCombo"));
  portal_->setEditable(true);
  portal_->setInsertPolicy(QComboBox::NoInsert);  // typed text is not a new item
  // Only searchable portals are listed, in registry order, so index 0 is the first searchable one.
  for (const Portal* portal : Portals()) {
    if (portal->Searchable()) portal_->addItem(FromGbk(portal->name));
  }
  portal_->setCurrentIndex(0);
  portal_->setFixedWidth(82);
  label(QStringLiteral(u"搜索引擎："), portal_);

  // The default keyword is set here, before the textChanged connection exists, so building the bar
  // does not run KeywordChanged.
  keyword_ = new QLineEdit(QStringLiteral(u"深圳 机械"), this);
  keyword_->setObjectName(QStringLiteral("keywordEdit"));
  keyword_->setToolTip(QStringLiteral(u"请将搜索结果中最后一页的网址复制粘贴到此框中！"));
  keyword_->setMinimumWidth(60);
  label(QStringLiteral(u"搜索关键词："), keyword_);
  // The keyword field takes all the width the fixed-size widgets leave.
  row->setStretchFactor(keyword_, 1);

  // Typing a keyword follows the rule for a new keyword.
  connect(keyword_, &QLineEdit::textChanged, this, [this] { KeywordChanged(); });
}

// Converts the shown text to GBK on every call; nothing is cached.
std::string SearchBar::Keyword() const { return ToGbk(keyword_->text()); }

void SearchBar::StoreKeyword(const std::string& keyword) { keyword_->setText(FromGbk(keyword)); }

std::string SearchBar::PortalText() const { return ToGbk(portal_->currentText()); }

void SearchBar::SetPortalText(const std::string& portal) {
  const QString text = FromGbk(portal);
  // Any text is allowed; a known name also selects its item in the list.
  const int item = portal_->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // setCurrentIndex replaces the edit text with the item's text, so the exact text is set
  // afterwards. An unknown name keeps the current item and only changes the shown text.
  if (item >= 0) portal_->setCurrentIndex(item);
  portal_->setEditText(text);
}

int SearchBar::StartPage() const { return start_page_->value(); }
void SearchBar::StoreStartPage(int page) { start_page_->setValue(page); }
bool SearchBar::Autosave() const { return autosave_->isChecked(); }
void SearchBar::SetAutosave(bool checked) { autosave_->setChecked(checked); }
int SearchBar::Pace() const { return pace_->value(); }
void SearchBar::StorePace(int seconds) { pace_->setValue(seconds); }

void SearchBar::SetSearching(bool searching) {
  // Each button is optional: before SetCrawlButtons, or for a button left null, the call skips it.
  // While searching, only stop is enabled.
  if (buttons_.search) buttons_.search->setEnabled(!searching);
  if (buttons_.stop) buttons_.stop->setEnabled(searching);
  if (buttons_.login) buttons_.login->setEnabled(!searching);
}

// Counts go straight to the status bar; the bar itself shows none of them.
void SearchBar::SetPageCount(int pages) { status_.SetPageCount(pages); }
void SearchBar::SetCurrentPage(int page) { status_.SetCurrentPage(page); }
void SearchBar::SetRecordCount(int records) { status_.SetRecordCount(records); }
void SearchBar::SetStatusMessage(const std::string& text) { status_.SetMessage(FromGbk(text)); }

// Repaints the whole top-level window immediately rather than scheduling an update.
void SearchBar::Repaint() { window()->repaint(); }

// The window, not the bar, parents the message box.
void SearchBar::ShowMessage(const std::string& text) { dialogs_.Message(window(), FromGbk(text)); }

}  // namespace quorvana::gui
