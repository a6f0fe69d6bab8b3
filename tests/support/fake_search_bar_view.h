// The search bar as plain values; the rules (clamps, a new keyword starting at
// page 1) come from SearchBarView's setters. Fields set directly bypass them.
// Records status texts and messages.
#pragma once

#include <string>
#include <vector>

#include "crawl/search_bar_view.h"

namespace quorvana::testing {

class FakeSearchBarView final : public SearchBarView {
 public:
  FakeSearchBarView();

  std::string Keyword() const override { return keyword; }
  std::string ResultAddress() const override { return address; }
  void SetResultAddress(const std::string& a) override { address = a; }
  std::string PortalText() const override { return portal; }
  void SetPortalText(const std::string& p) override { portal = p; }
  int StartPage() const override { return start_page; }
  bool Autosave() const override { return autosave; }
  void SetAutosave(bool checked) override { autosave = checked; }
  int Pace() const override { return pace; }

  void SetSearching(bool searching) override {
    search_enabled = !searching;
    stop_enabled = searching;
    login_enabled = !searching;
  }
  // The status values as text, as the window shows them.
  void SetPageCount(int pages) override { page_count_text = std::to_string(pages); }
  void SetCurrentPage(int page) override { current_page_text = std::to_string(page); }
  void SetRecordCount(int records) override { record_count_text = std::to_string(records); }
  void SetStatusMessage(const std::string& text) override { status_message = text; }
  void Repaint() override { ++repaints; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }

  void StoreKeyword(const std::string& k) override { keyword = k; }
  void StoreStartPage(int page) override { start_page = page; }
  void StorePace(int seconds) override { pace = seconds; }

  std::string keyword;
  std::string address;
  std::string portal;
  int start_page = 1;
  bool autosave = false;
  int pace = 8;
  bool search_enabled = true;
  bool stop_enabled = true;
  bool login_enabled = true;
  std::string page_count_text;
  std::string current_page_text;
  std::string record_count_text;
  std::string status_message;
  std::vector<std::string> messages;
  int repaints = 0;
};

}  // namespace quorvana::testing
