// The browser page the crawl drives: while a crawl runs, nothing a page's
// scripts do can stop it, or put another page's text under its address.
//
// During a crawl JavaScript dialogs are answered without a window (alert
// dismissed, confirm false, prompt cancelled), popups are refused, and the
// page may not navigate itself away (meta refresh, location changes, script
// clicks): only the address the crawl loads, and the server's redirects of
// it, reach the main frame. Each of these is reported by a signal. Outside a
// crawl (the login page in the window) the page behaves as a browser's does:
// dialogs and popups go to the view showing the page. Whether a crawl runs is
// asked anew each time, from the predicate given at construction.
#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <functional>

class QWebEngineProfile;

namespace quorvana::browser {

class CrawlPage final : public QWebEnginePage {
  Q_OBJECT

 public:
  CrawlPage(QWebEngineProfile* profile, std::function<bool()> crawling, QObject* parent = nullptr);

  // Whether the last navigation has reached its document (after redirects).
  bool Committed() const { return committed_; }

 signals:
  // A dialog answered without a window; `kind` is "alert", "confirm" or "prompt".
  void scriptDialogAnswered(const QString& kind, const QString& message);
  // The page tried to leave the document the crawl loaded, or to open a window.
  void navigationRefused(const QUrl& url);
  void popupRefused();

 protected:
  void javaScriptAlert(const QUrl& origin, const QString& message) override;
  bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& default_value,
                        QString* result) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool main_frame) override;

 private:
  std::function<bool()> crawling_;
  bool committed_ = false;  // the last navigation has a document
};

}  // namespace quorvana::browser
