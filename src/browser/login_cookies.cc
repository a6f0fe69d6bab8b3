/*
 * Reads the kept-cookies file back into a profile's cookie store at start-up. LoginCookieKeeper
 * keeps its own copy of every cookie the store reports as added or removed, keyed by domain, path
 * and name. It follows the host's current page and each replacement page. When a login host's page
 * finishes loading, or the page moves from a login host to another host, it rewrites the whole
 * file from that copy.
 */
#include "browser/login_cookies.h"

#include <sys/stat.h>

#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <exception>

#include "browser/web_page_host.h"
#include "io/error.h"
#include "io/text_file.h"

namespace quorvana::browser {

std::string KeptCookiesPath(const std::string& data_folder) {
  return data_folder + "browser/kept-cookies.txt";
}

int RestoreKeptCookies(QWebEngineProfile* profile, const std::string& path) {
  if (!io::FileExists(path)) return 0;
  const QByteArray text = QByteArray::fromStdString(io::ReadWholeFile(path));
  int count = 0;
  // Each line is parsed alone; a blank line yields no cookie and adds nothing to the count.
  for (const QByteArray& line : text.split('\n')) {
    for (const QNetworkCookie& cookie : QNetworkCookie::parseCookies(line.trimmed())) {
      if (cookie.domain().isEmpty()) continue;  // no site to give it to
      QString host = cookie.domain();
      if (host.startsWith(QLatin1Char('.'))) host.remove(0, 1);
      QUrl origin;
      origin.setScheme(cookie.isSecure() ? QStringLiteral("https") : QStringLiteral("http"));
      origin.setHost(host);
      origin.setPath(cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path());
      profile->cookieStore()->setCookie(cookie, origin);
      ++count;
    }
  }
  return count;
}

LoginCookieKeeper::LoginCookieKeeper(QWebEngineProfile* profile, WebPageHost& page_host,
                                     QSet<QString> login_hosts, std::string path, QObject* parent)
    : QObject(parent),
      page_host_(page_host),
      login_hosts_(std::move(login_hosts)),
      path_(std::move(path)) {
  QWebEngineCookieStore* store = profile->cookieStore();
  // A cookie added again under the same key replaces the earlier one, so the copy holds its latest
  // value.
  connect(store, &QWebEngineCookieStore::cookieAdded, this,
          [this](const QNetworkCookie& cookie) { cookies_.insert(Key(cookie), cookie); });
  connect(store, &QWebEngineCookieStore::cookieRemoved, this,
          [this](const QNetworkCookie& cookie) { cookies_.remove(Key(cookie)); });
  // The cookies already on disk, so a save never drops an older login.
  store->loadAllCookies();
  // The current page now and each later page through pageReplaced, so saves keep working after the
  // recycler swaps pages.
  FollowPage(page_host_.page());
  connect(&page_host_, &WebPageHost::pageReplaced, this, &LoginCookieKeeper::FollowPage);
}

QString LoginCookieKeeper::Key(const QNetworkCookie& cookie) {
  // Domain, path and name joined by tabs: two cookies named alike on different paths stay apart.
  return cookie.domain() + QLatin1Char('\t') + cookie.path() + QLatin1Char('\t') +
         QString::fromLatin1(cookie.name());
}

void LoginCookieKeeper::FollowPage(QWebEnginePage* page) {
  if (!page) return;
  connect(page, &QWebEnginePage::loadFinished, this, [this, page](bool) {
    if (login_hosts_.contains(page->url().host())) Save();
  });
  connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
    const QString host = url.host();
    // Leaving a login host is caught by comparing with the host seen on the previous address
    // change.
    if (login_hosts_.contains(last_host_) && !login_hosts_.contains(host)) Save();
    last_host_ = host;
  });
}

void LoginCookieKeeper::Save() {
  std::string text;
  for (const QNetworkCookie& cookie : std::as_const(cookies_)) {
    // One cookie per line in its full raw form, the same line shape that RestoreKeptCookies splits
    // and parses.
    text += cookie.toRawForm(QNetworkCookie::Full).toStdString();
    text += '\n';
  }
  // Any exception from the write goes to saveFailed, and saved is emitted only after the write
  // returned.
  try {
    io::WriteWholeFile(path_, text);
    ::chmod(path_.c_str(), 0600);  // logins are nobody else's business
    emit saved();
  } catch (const std::exception& e) {
    emit saveFailed(QString::fromLocal8Bit(e.what()));
  }
}

}  // namespace quorvana::browser
