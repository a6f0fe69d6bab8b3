/*
 * Keeps one CrawlPage on the profile, with the request filter set. It replaces that page when a
 * load count, a silent renderer or a large document says so. Every new page goes to the follow
 * callback before anyone can load on it.
 */
#include "browser/page_recycler.h"

#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <utility>

namespace quorvana::browser {

PageRecycler::PageRecycler(QWebEngineProfile* profile, QWebEngineUrlRequestInterceptor* filter,
                           std::function<bool()> crawling, QObject* parent)
    : QObject(parent), profile_(profile), filter_(filter), crawling_(std::move(crawling)) {
  MakePage();
}

PageRecycler::~PageRecycler() { DeletePage(); }

void PageRecycler::Follow(QObject* receiver, std::function<void(CrawlPage*)> follow) {
  receiver_ = receiver;
  follow_ = std::move(follow);
  // A page made before Follow was set is followed here, so none misses it.
  if (page_ && follow_) follow_(page_);
}

void PageRecycler::MakePage() {
  page_ = new CrawlPage(profile_, crawling_, this);
  page_->setUrlRequestInterceptor(filter_);
  if (follow_) follow_(page_);
  loads_on_page_ = 0;
}

bool PageRecycler::ReplacementDue() const {
  // With the default of 500, the page becomes due once 500 loads were counted on it; with 0, only
  // the two flags make it due.
  const bool worn = recycle_after_ > 0 && loads_on_page_ >= recycle_after_;
  return worn || renderer_silent_ || held_large_;
}

void PageRecycler::Replace() {
  CrawlPage* old = page_;
  page_ = nullptr;
  MakePage();
  // The new page is made and followed before the old one loses its connections and before
  // pageReplaced names the new one.
  if (old && receiver_) old->disconnect(receiver_);
  emit pageReplaced(page_);
  if (old) old->deleteLater();
  renderer_silent_ = false;
  held_large_ = false;
}

void PageRecycler::DeletePage() {
  CrawlPage* page = page_;
  // The page pointer is cleared before the delete, so anything reached during the deletion sees no
  // page.
  page_ = nullptr;
  delete page;
}

}  // namespace quorvana::browser
