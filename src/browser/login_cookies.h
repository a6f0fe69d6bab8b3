// Portal logins that survive a crash.
//
// Qt WebEngine 6.4 has no way to flush cookies: QWebEngineCookieStore offers
// setCookie, deleteCookie, deleteSessionCookies, deleteAllCookies,
// loadAllCookies and a filter, QWebEngineProfile only the persistence policy
// (ForcePersistentCookies is set in browser_profile.cc); Chromium writes its
// cookie database some 30 seconds after a change and at a clean shutdown, so
// a login made just before a crash is lost. The closest supported thing:
// LoginCookieKeeper follows the cookie store through its public signals and
// writes every cookie it holds to "browser/kept-cookies.txt" itself (synced,
// replaced whole) when a login page finishes loading and when the page leaves
// a login host; RestoreKeptCookies hands them back to the store at start.
//
// The file holds one cookie per line in its full Set-Cookie form (domain,
// path, expiry included), mode 0600. UI thread only.
#pragma once

#include <QHash>
#include <QNetworkCookie>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <string>

class QWebEngineProfile;
class QWebEnginePage;

namespace quorvana::browser {

class WebPageHost;

// The file in the data folder.
std::string KeptCookiesPath(const std::string& data_folder);

// Hands the kept cookies to the profile's store. A missing file keeps none.
// Returns the number handed over.
int RestoreKeptCookies(QWebEngineProfile* profile, const std::string& path);

class LoginCookieKeeper final : public QObject {
  Q_OBJECT

 public:
  // `login_hosts`: the host names of the portals' login pages. The profile
  // and the page host must outlive the keeper.
  LoginCookieKeeper(QWebEngineProfile* profile, WebPageHost& page_host, QSet<QString> login_hosts,
                    std::string path, QObject* parent = nullptr);

  // Writes the cookies now. Errors are reported by `saveFailed`.
  void Save();

 signals:
  void saved();
  void saveFailed(const QString& message);

 private:
  void FollowPage(QWebEnginePage* page);
  static QString Key(const QNetworkCookie& cookie);

  WebPageHost& page_host_;
  const QSet<QString> login_hosts_;
  const std::string path_;
  QHash<QString, QNetworkCookie> cookies_;
  QString last_host_;
};

}  // namespace quorvana::browser
