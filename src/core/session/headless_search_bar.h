// The search bar of a crawl without a window: plain values in place of the
// widgets, for quorvana-cli crawl.
//
// The boxes' rules (clamps, a new keyword starting at page 1) come from
// SearchBarView. Status values are kept for the caller to read; the plain
// message box becomes a call of `show_message` (GBK text). The timed autosave
// is never ticked: the headless crawl writes every row as it comes.
#pragma once

#include <functional>
#include <string>

#include "crawl/search_bar_view.h"

namespace quorvana {

class HeadlessSearchBar final : public SearchBarView {
 public:
  explicit HeadlessSearchBar(std::function<void(const std::string&)> show_message)
      : show_message_(std::move(show_message)) {}

  std::string Keyword() const override { return keyword_; }
  std::string ResultAddress() const override { return result_address_; }
  void SetResultAddress(const std::string& address) override { result_address_ = address; }
  std::string PortalText() const override { return portal_; }
  void SetPortalText(const std::string& portal) override { portal_ = portal; }
  int StartPage() const override { return start_page_; }
  bool Autosave() const override { return false; }
  void SetAutosave(bool) override {}
  int Pace() const override { return pace_; }

  void SetSearching(bool) override {}
  void SetPageCount(int pages) override { page_count_ = pages; }
  void SetCurrentPage(int page) override { current_page_ = page; }
  void SetRecordCount(int records) override { record_count_ = records; }
  void SetStatusMessage(const std::string& text) override { status_message_ = text; }
  void Repaint() override {}
  void ShowMessage(const std::string& text) override { show_message_(text); }

  int PageCount() const { return page_count_; }
  int CurrentPage() const { return current_page_; }
  int RecordCount() const { return record_count_; }
  const std::string& StatusMessage() const { return status_message_; }

 protected:
  void StoreKeyword(const std::string& keyword) override { keyword_ = keyword; }
  void StoreStartPage(int page) override { start_page_ = page; }
  void StorePace(int seconds) override { pace_ = seconds; }

 private:
  std::function<void(const std::string&)> show_message_;
  std::string keyword_;
  std::string result_address_;
  std::string portal_;
  int start_page_ = kMinStartPage;
  int pace_ = kDefaultPace;
  int page_count_ = 0;
  int current_page_ = 0;
  int record_count_ = 0;
  std::string status_message_;
};

}  // namespace quorvana
