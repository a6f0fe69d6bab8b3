/*
 * Implements SearchBarView over widgets the window already owns. They are handed in as one
 * SearchBarWidgets struct of pointers, which is copied and kept. Each getter and setter converts
 * between GBK and QString. Counts and the state message are written into the given labels, and the
 * given buttons are enabled by crawl state. The adapter connects to nothing, so it does not see
 * keyword edits by itself.
 */
#include "gui/search_bar_adapter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "browser/gbk_qt.h"
#include "gui/dialogs.h"

namespace quorvana::gui {

using browser::FromGbk;
using browser::ToGbk;

SearchBarAdapter::SearchBarAdapter(const SearchBarWidgets& widgets, Dialogs& dialogs,
                                   std::string result_address)
    : w_(widgets), dialogs_(dialogs), result_address_(std::move(result_address)) {}

std::string SearchBarAdapter::Keyword() const { return ToGbk(w_.keyword->text()); }

void SearchBarAdapter::StoreKeyword(const std::string& keyword) {
  w_.keyword->setText(FromGbk(keyword));
}

std::string SearchBarAdapter::PortalText() const { return ToGbk(w_.portal->currentText()); }

void SearchBarAdapter::SetPortalText(const std::string& portal) {
  const QString text = FromGbk(portal);
  // Any text is allowed; a known name also selects its item in the list.
  const int item = w_.portal->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // A known name also moves the current item; the exact text is then set, so an unknown name is
  // kept as written.
  if (item >= 0) w_.portal->setCurrentIndex(item);
  w_.portal->setEditText(text);
}

int SearchBarAdapter::StartPage() const { return w_.start_page->value(); }
void SearchBarAdapter::StoreStartPage(int page) { w_.start_page->setValue(page); }
bool SearchBarAdapter::Autosave() const { return w_.autosave->isChecked(); }
void SearchBarAdapter::SetAutosave(bool checked) { w_.autosave->setChecked(checked); }
int SearchBarAdapter::Pace() const { return w_.pace->value(); }
void SearchBarAdapter::StorePace(int seconds) { w_.pace->setValue(seconds); }

void SearchBarAdapter::SetSearching(bool searching) {
  // Searching disables search and login and enables stop; stopping reverses all three.
  w_.search->setEnabled(!searching);
  w_.stop->setEnabled(searching);
  w_.login->setEnabled(!searching);
}

// Counts are shown as plain decimal numbers in their labels.
void SearchBarAdapter::SetPageCount(int pages) { w_.page_count->setText(QString::number(pages)); }
void SearchBarAdapter::SetCurrentPage(int page) { w_.current_page->setText(QString::number(page)); }
void SearchBarAdapter::SetRecordCount(int records) {
  w_.record_count->setText(QString::number(records));
}
void SearchBarAdapter::SetStatusMessage(const std::string& text) {
  w_.status_message->setText(FromGbk(text));
}

void SearchBarAdapter::Repaint() { w_.window->repaint(); }

void SearchBarAdapter::ShowMessage(const std::string& text) {
  // The window given in widgets parents the message box.
  dialogs_.Message(w_.window, FromGbk(text));
}

}  // namespace quorvana::gui
