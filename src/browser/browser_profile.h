// The browser's persistent profile in the data folder ("browser/").
//
// Cookies are kept on disk, so a portal login made with "登陆" survives the
// next start; pages are cached on disk. Pages decode undeclared text as GBK,
// the portals' encoding. The profile must outlive every page made on it.
#pragma once

#include <string>

class QObject;
class QWebEngineProfile;

namespace quorvana::browser {

QWebEngineProfile* CreateBrowserProfile(const std::string& data_folder, QObject* parent = nullptr);

}  // namespace quorvana::browser
