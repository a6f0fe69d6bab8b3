// The search bar under the toolbar (pace, "定时存盘", start page, portal,
// keyword), and the window as the core's SearchBarView.
//
// Converts GBK <-> QString at this edge. The current result-page address is
// not a widget: it lives here as a plain GBK string. The search bar's rules
// (clamps, a new keyword starting at page 1) are SearchBarView's; typing a
// keyword follows them too. What the view shows outside the bar goes where it
// belongs: the counts and the state message to the status bar, "搜索",
// "终止" and "登陆" on the toolbar, messages to the plain message box.
#pragma once

#include <QFrame>
#include <string>

#include "crawl/search_bar_view.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace quorvana::gui {

class Dialogs;
class LenientSpinBox;
class StatusBar;

class SearchBar final : public QFrame, public SearchBarView {
  Q_OBJECT

 public:
  // The toolbar's buttons that a search switches.
  struct CrawlButtons {
    QAbstractButton* search = nullptr;
    QAbstractButton* stop = nullptr;
    QAbstractButton* login = nullptr;
  };

  // `status` and `dialogs` must outlive the bar.
  SearchBar(StatusBar& status, Dialogs& dialogs, std::string result_address,
            QWidget* parent = nullptr);
  void SetCrawlButtons(const CrawlButtons& buttons) { buttons_ = buttons; }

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
  StatusBar& status_;
  Dialogs& dialogs_;
  std::string result_address_;
  CrawlButtons buttons_;
  LenientSpinBox* pace_ = nullptr;
  QCheckBox* autosave_ = nullptr;
  LenientSpinBox* start_page_ = nullptr;
  QComboBox* portal_ = nullptr;
  QLineEdit* keyword_ = nullptr;
};

}  // namespace quorvana::gui
