// The browser's persistent profile in the data folder ("browser/"), and the
// request filter that keeps a crawl's pages to their text.
//
// Cookies are kept on disk, so a portal login made with "登陆" survives the
// next start; pages are cached on disk. Pages decode undeclared text as GBK,
// the portals' encoding. The profile must outlive every page made on it.
#pragma once

#include <QWebEngineUrlRequestInterceptor>
#include <atomic>
#include <string>

class QObject;
class QWebEngineProfile;

namespace quorvana::browser {

QWebEngineProfile* CreateBrowserProfile(const std::string& data_folder, QObject* parent = nullptr);

// While text-only, blocks the requests a crawl never reads: images, media,
// fonts and plugin objects. Subframes are let through: a blocked frame still
// gets an error document, which costs the renderer more than the frame's
// own small page did (measured with a thousand iframes). Installed
// on a page; the flag may be flipped between two loads of that page (it is
// read wherever the engine calls the filter, hence atomic).
class TextOnlyFilter final : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT

 public:
  explicit TextOnlyFilter(QObject* parent = nullptr);

  void SetTextOnly(bool text_only) { text_only_ = text_only; }
  bool TextOnly() const { return text_only_; }
  // Requests blocked since the filter was made, for tests and reports.
  int Blocked() const { return blocked_; }

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 private:
  std::atomic<bool> text_only_{false};
  std::atomic<int> blocked_{0};
};

}  // namespace quorvana::browser
