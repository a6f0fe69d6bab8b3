// How the GUI hands an address (web page or "mailto:") to the desktop.
//
// Links and maker commands take a UrlOpener instead of calling
// QDesktopServices themselves, so tests can record the call without starting
// a browser. The result says whether a handler took the address; callers
// ignore a failure on purpose: with no browser or mail program there is
// nothing useful to tell the user.
#pragma once

#include <QDesktopServices>
#include <QUrl>
#include <functional>

namespace quorvana::gui {

using UrlOpener = std::function<bool(const QUrl&)>;

// The desktop's handler for the address's scheme.
inline UrlOpener DesktopUrlOpener() {
  return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

}  // namespace quorvana::gui
