// The search bar of the main window as the core's SearchBarView.
//
// Converts GBK <-> QString at this edge. The current result-page address is
// not a widget: it lives here as a plain GBK string. The search bar's rules
// (clamps, a new keyword starting at page 1) are SearchBarView's; the window
// calls KeywordChanged when the user edits the keyword.
#pragma once

#include <QPointer>
#include <string>

#include "crawl/search_bar_view.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace quorvana::gui {

class Dialogs;

struct SearchBarWidgets {
  QLineEdit* keyword = nullptr;
  QComboBox* portal = nullptr;
  QSpinBox* start_page = nullptr;
  QCheckBox* autosave = nullptr;
  QSpinBox* pace = nullptr;
  QAbstractButton* search = nullptr;
  QAbstractButton* stop = nullptr;
  QAbstractButton* login = nullptr;
  QLabel* page_count = nullptr;
  QLabel* current_page = nullptr;
  QLabel* record_count = nullptr;
  QLabel* status_message = nullptr;
  QWidget* window = nullptr;
};

class SearchBarAdapter final : public SearchBarView {
 public:
  SearchBarAdapter(const SearchBarWidgets& widgets, Dialogs& dialogs, std::string result_address);

  std::string Keyword() const override;
  std::string ResultAddress() const override { return result_address_; }
  void SetResultAddress(const std::string& address) override { result_address_ = address; }
  std::string PortalText() const override;
  void SetPortalText(const std::string& portal) override;
  int StartPage() const override;
  bool Autosave() const override;
  void SetAutosave(bool checked) override;
  int Pace() const override;

  void SetSearching(bool searching) override;
  void SetPageCount(int pages) override;
  void SetCurrentPage(int page) override;
  void SetRecordCount(int records) override;
  void SetStatusMessage(const std::string& text) override;
  void Repaint() override;
  void ShowMessage(const std::string& text) override;

 protected:
  void StoreKeyword(const std::string& keyword) override;
  void StoreStartPage(int page) override;
  void StorePace(int seconds) override;

 private:
  SearchBarWidgets w_;
  Dialogs& dialogs_;
  std::string result_address_;
};

}  // namespace quorvana::gui
