#include "browser/browser_profile.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace quorvana::browser {

QWebEngineProfile* CreateBrowserProfile(const std::string& data_folder, QObject* parent) {
  auto* profile = new QWebEngineProfile(QStringLiteral("quorvana"), parent);
  // Paths are file names: the data folder's bytes as the system gives them.
  const QString root = QString::fromLocal8Bit(data_folder.c_str()) + QStringLiteral("browser");
  profile->setPersistentStoragePath(root + QStringLiteral("/storage"));
  profile->setCachePath(root + QStringLiteral("/cache"));
  profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
  profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
  profile->settings()->setDefaultTextEncoding(QStringLiteral("GBK"));
  return profile;
}

}  // namespace quorvana::browser
