// The search bar and the parts of the main window that the crawl and the
// settings file read and write.
//
// Texts are GBK. The window implements it over its widgets; tests use a plain
// struct. Spin boxes clamp what is set into them (start page 1..10000000,
// pace 1..1000); setting the keyword sets the start page to 1, as typing does.
#pragma once

#include <string>

namespace quorvana {

class SearchBarView {
 public:
  static constexpr int kMinStartPage = 1;
  static constexpr int kMaxStartPage = 10000000;
  static constexpr int kMinPace = 1;
  static constexpr int kMaxPace = 1000;

  virtual ~SearchBarView() = default;

  virtual std::string Keyword() const = 0;
  virtual void SetKeyword(const std::string& keyword) = 0;
  virtual std::string ResultAddress() const = 0;  // not a widget
  virtual void SetResultAddress(const std::string& address) = 0;
  virtual std::string PortalText() const = 0;
  virtual void SetPortalText(const std::string& portal) = 0;
  virtual int StartPage() const = 0;
  virtual void SetStartPage(int page) = 0;
  virtual bool Autosave() const = 0;  // "定时存盘"
  virtual void SetAutosave(bool checked) = 0;
  virtual int Pace() const = 0;  // seconds
  virtual void SetPace(int seconds) = 0;

  // Buttons: while searching "终止" is enabled and "搜索" and "登陆" are
  // disabled; otherwise the reverse.
  virtual void SetSearching(bool searching) = 0;
  // The status bar's values: highest page, page being read, rows read, and
  // the message at its end.
  virtual void SetPageCount(int pages) = 0;
  virtual void SetCurrentPage(int page) = 0;
  virtual void SetRecordCount(int records) = 0;
  virtual void SetStatusMessage(const std::string& text) = 0;
  virtual void Repaint() = 0;
  // The plain message box.
  virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace quorvana
