#include "browser/crawl_page.h"

#include <utility>

namespace quorvana::browser {

CrawlPage::CrawlPage(QWebEngineProfile* profile, std::function<bool()> crawling, QObject* parent)
    : QWebEnginePage(profile, parent), crawling_(std::move(crawling)) {
  // The engine reports the new address when the navigation commits, after
  // the server's redirects.
  connect(this, &QWebEnginePage::urlChanged, this, [this] { committed_ = true; });
}

void CrawlPage::javaScriptAlert(const QUrl& origin, const QString& message) {
  if (!crawling_()) {
    QWebEnginePage::javaScriptAlert(origin, message);
    return;
  }
  emit scriptDialogAnswered(QStringLiteral("alert"), message);
}

bool CrawlPage::javaScriptConfirm(const QUrl& origin, const QString& message) {
  if (!crawling_()) return QWebEnginePage::javaScriptConfirm(origin, message);
  emit scriptDialogAnswered(QStringLiteral("confirm"), message);
  return false;
}

bool CrawlPage::javaScriptPrompt(const QUrl& origin, const QString& message,
                                 const QString& default_value, QString* result) {
  if (!crawling_()) return QWebEnginePage::javaScriptPrompt(origin, message, default_value, result);
  emit scriptDialogAnswered(QStringLiteral("prompt"), message);
  return false;
}

QWebEnginePage* CrawlPage::createWindow(WebWindowType type) {
  if (!crawling_()) return QWebEnginePage::createWindow(type);
  emit popupRefused();
  return nullptr;
}

bool CrawlPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool main_frame) {
  if (!main_frame) return QWebEnginePage::acceptNavigationRequest(url, type, main_frame);
  // The crawl's own load arrives as typed. The engine reports a server's
  // redirect and a page's own move (meta refresh, location change) alike as
  // redirects; only the server's comes before the document commits.
  if (type == NavigationTypeTyped) {
    committed_ = false;
  } else if (committed_ && crawling_()) {
    emit navigationRefused(url);
    return false;
  }
  return QWebEnginePage::acceptNavigationRequest(url, type, main_frame);
}

}  // namespace quorvana::browser
