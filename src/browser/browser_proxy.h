// The browser engine's proxy: every page of the program, the crawl's and the
// login's, goes through it.
//
// Qt WebEngine takes QNetworkProxy::applicationProxy (type, host, port) when
// the system's proxy configuration is not used, and hands the proxy's user
// and password to the engine when it asks for a login. We use that rather
// than Chromium's --proxy-server switch: it is the engine's documented way,
// it carries the login without putting a password into an environment
// variable that child processes inherit, and it keeps the switch variable to
// the demo mode's host rule. UseBrowserProxy must run before the first
// browser profile is created. AnswerProxyLogins covers the case where the
// engine asks the page instead: its proxy login requests are answered with
// the proxy's login.
#pragma once

#include <QString>
#include <optional>

#include "settings/proxy_address.h"

class QWebEnginePage;

namespace quorvana::browser {

// nullopt leaves the engine's default (the system's settings).
void UseBrowserProxy(const std::optional<ProxyAddress>& proxy);

// For a change while the program runs: nullopt goes back to the engine's
// default. The engine takes the new proxy for connections it opens later.
void ReplaceBrowserProxy(const std::optional<ProxyAddress>& proxy);

void AnswerProxyLogins(QWebEnginePage* page, const ProxyAddress& proxy);

// "代理：host:port"; never the password.
QString ProxyStatusText(const ProxyAddress& proxy);

}  // namespace quorvana::browser
