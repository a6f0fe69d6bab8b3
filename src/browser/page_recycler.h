// The page host's page, and the page after it.
//
// A renderer's memory lives with its QWebEnginePage, and a renderer can be
// lost to a page: held by a script looping for ever, or swollen by a large
// document. So the page is let go and replaced by a fresh one on the same
// profile: after `recycle_after` loads, after its renderer stopped answering,
// after it held a large document. The replacement is announced by
// pageReplaced (a window's view shows the new page); the old page is
// deleted later, so nothing that is handling its signal deletes it under
// itself.
//
// The recycler keeps the concrete page type: the host asks the page whether
// its navigation has committed, and connects to its crawl signals. Pages are
// deleted before the profile, which must outlive the recycler.
#pragma once

#include <QObject>
#include <functional>

#include "browser/crawl_page.h"

class QWebEngineProfile;
class QWebEngineUrlRequestInterceptor;

namespace quorvana::browser {

class PageRecycler final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultRecycleAfter = 500;

  // Pages are made on `profile`, with `filter` on their requests, and ask
  // `crawling` whether a crawl runs (CrawlPage).
  PageRecycler(QWebEngineProfile* profile, QWebEngineUrlRequestInterceptor* filter,
               std::function<bool()> crawling, QObject* parent = nullptr);
  ~PageRecycler() override;

  CrawlPage* page() const { return page_; }

  // `follow` is called with every page made, the current one at once, before
  // it loads; it connects the page's signals with `receiver` as their
  // context. A page replaced is disconnected from `receiver` at once: its late
  // signals are not the new page's.
  void Follow(QObject* receiver, std::function<void(CrawlPage*)> follow);

  // Loads on one page before it is replaced; 0: never for their number.
  void SetRecycleAfter(int loads) { recycle_after_ = loads; }
  // A load begins on the current page.
  void CountLoad() { ++loads_on_page_; }
  // The renderer answered no script in time (most likely busy with an
  // endless one), or answered again.
  void SetRendererSilent(bool silent) { renderer_silent_ = silent; }
  bool RendererSilent() const { return renderer_silent_; }
  // The current page holds a large document: its renderer goes before the
  // next load.
  void HeldLargeDocument() { held_large_ = true; }

  // One of the reasons above holds: the page should go before the next load.
  bool ReplacementDue() const;
  // A fresh page becomes the current one; the old one is deleted later.
  void Replace();
  // Deletes the page now (the owner is going away); page() is null meanwhile,
  // so an answer arriving during the deletion finds no page.
  void DeletePage();

 signals:
  void pageReplaced(QWebEnginePage* page);

 private:
  void MakePage();

  QWebEngineProfile* profile_;
  QWebEngineUrlRequestInterceptor* filter_;
  std::function<bool()> crawling_;
  CrawlPage* page_ = nullptr;
  QObject* receiver_ = nullptr;
  std::function<void(CrawlPage*)> follow_;
  int recycle_after_ = kDefaultRecycleAfter;
  int loads_on_page_ = 0;
  bool renderer_silent_ = false;
  bool held_large_ = false;
};

}  // namespace quorvana::browser
