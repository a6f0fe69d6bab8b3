#include "browser/browser_profile.h"

#include <QByteArray>
#include <QDir>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <optional>

#include "browser/path_text.h"

namespace quorvana::browser {

namespace {

// An environment variable set for the life of the object, then put back.
class ScopedVariable final {
 public:
  ScopedVariable(const char* name, const QString& value) : name_(name) {
    if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
    qputenv(name, QByteArray::fromStdString(QStringToPath(value)));
  }
  ~ScopedVariable() {
    if (old_) {
      qputenv(name_, *old_);
    } else {
      qunsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<QByteArray> old_;
};

}  // namespace

QWebEngineProfile* CreateBrowserProfile(const std::string& data_folder, QObject* parent) {
  // Paths are file names: the data folder's bytes as the system gives them.
  const QString root = PathToQString(data_folder) + QStringLiteral("browser");
  // Qt WebEngine 6.4 opens a named profile in its default place under the
  // user's data folder ($HOME/.local/share/...) before any path can be set,
  // and moving the profile then writes that place's user_prefs.json. So while
  // the profile is made the user's data and cache folders point into
  // "browser/defaults"; the variables are put back at once, so programs
  // started later (a desktop browser) keep the user's own.
  const QString defaults = QDir::current().absoluteFilePath(root + QStringLiteral("/defaults"));
  ScopedVariable data_home("XDG_DATA_HOME", defaults);
  ScopedVariable cache_home("XDG_CACHE_HOME", defaults + QStringLiteral("/cache"));
  auto* profile = new QWebEngineProfile(QStringLiteral("quorvana"), parent);
  profile->setPersistentStoragePath(root + QStringLiteral("/storage"));
  profile->setCachePath(root + QStringLiteral("/cache"));
  profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
  profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
  profile->settings()->setDefaultTextEncoding(QStringLiteral("GBK"));
  return profile;
}

TextOnlyFilter::TextOnlyFilter(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

void TextOnlyFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (!text_only_) return;
  switch (info.resourceType()) {
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeObject:
    case QWebEngineUrlRequestInfo::ResourceTypePluginResource:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
      info.block(true);
      ++blocked_;
      break;
    default:
      break;
  }
}

}  // namespace quorvana::browser
