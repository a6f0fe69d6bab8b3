// The search bar and the parts of the main window that the crawl and the
// settings file read and write.
//
// Texts are GBK. The window implements it over its widgets, the crawl without
// a window over plain values, tests over a plain struct. The search bar's
// rules live here, in the non-virtual setters, so that every view keeps them:
// the start page stays in 1..10000000 and the pace in 1..1000 seconds, and a
// new keyword starts again at page 1. A view stores what these setters hand
// it (the Store* functions) and calls KeywordChanged when its user edits the
// keyword.
#pragma once

#include <algorithm>
#include <string>

namespace quorvana {

class SearchBarView {
 public:
  static constexpr int kMinStartPage = 1;
  static constexpr int kMaxStartPage = 10000000;
  static constexpr int kMinPace = 1;
  static constexpr int kMaxPace = 1000;
  static constexpr int kDefaultPace = 8;

  static int ClampStartPage(int page) { return std::clamp(page, kMinStartPage, kMaxStartPage); }
  static int ClampPace(int seconds) { return std::clamp(seconds, kMinPace, kMaxPace); }

  virtual ~SearchBarView() = default;

  virtual std::string Keyword() const = 0;
  // A keyword other than the current one also sets the start page to 1.
  void SetKeyword(const std::string& keyword) {
    const bool changed = keyword != Keyword();
    StoreKeyword(keyword);
    if (changed) KeywordChanged();
  }
  // A new keyword is searched from its first result page, whoever changes it
  // (the user's typing, the settings file, a batch run) and also during a
  // crawl.
  void KeywordChanged() { SetStartPage(kMinStartPage); }

  virtual std::string ResultAddress() const = 0;  // not a widget
  virtual void SetResultAddress(const std::string& address) = 0;
  virtual std::string PortalText() const = 0;
  virtual void SetPortalText(const std::string& portal) = 0;

  virtual int StartPage() const = 0;
  void SetStartPage(int page) { StoreStartPage(ClampStartPage(page)); }
  virtual bool Autosave() const = 0;  // "定时存盘"
  virtual void SetAutosave(bool checked) = 0;
  virtual int Pace() const = 0;  // seconds, always in kMinPace..kMaxPace
  void SetPace(int seconds) { StorePace(ClampPace(seconds)); }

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

 protected:
  // The values as the setters above checked them.
  virtual void StoreKeyword(const std::string& keyword) = 0;
  virtual void StoreStartPage(int page) = 0;
  virtual void StorePace(int seconds) = 0;
};

}  // namespace quorvana
