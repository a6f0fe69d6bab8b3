#include "browser/browser_proxy.h"

#include <QAuthenticator>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QWebEnginePage>
#include <memory>
#include <utility>

namespace quorvana::browser {

namespace {
constexpr int kLoginTries = 3;
}  // namespace

void UseBrowserProxy(const std::optional<ProxyAddress>& proxy) {
  if (!proxy) return;
  // The engine reads the application proxy only while this is off.
  QNetworkProxyFactory::setUseSystemConfiguration(false);
  const QNetworkProxy::ProxyType type = proxy->scheme == ProxyAddress::Scheme::kSocks5
                                            ? QNetworkProxy::Socks5Proxy
                                            : QNetworkProxy::HttpProxy;
  QNetworkProxy::setApplicationProxy(
      QNetworkProxy(type, QString::fromStdString(proxy->host), static_cast<quint16>(proxy->port),
                    QString::fromStdString(proxy->user), QString::fromStdString(proxy->password)));
}

void ReplaceBrowserProxy(const std::optional<ProxyAddress>& proxy) {
  if (proxy) {
    UseBrowserProxy(proxy);
    return;
  }
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
  QNetworkProxyFactory::setUseSystemConfiguration(true);
}

void AnswerProxyLogins(QWebEnginePage* page, const ProxyAddress& proxy) {
  if (proxy.user.empty()) return;
  // A login the proxy refuses would be offered again and again: after a few
  // tries for the same address the request is left unanswered and fails.
  auto asked = std::make_shared<std::pair<QUrl, int>>();
  QObject::connect(page, &QWebEnginePage::proxyAuthenticationRequired, page,
                   [proxy, asked](const QUrl& url, QAuthenticator* authenticator, const QString&) {
                     if (asked->first != url) *asked = {url, 0};
                     if (++asked->second > kLoginTries) return;
                     authenticator->setUser(QString::fromStdString(proxy.user));
                     authenticator->setPassword(QString::fromStdString(proxy.password));
                   });
}

QString ProxyStatusText(const ProxyAddress& proxy) {
  return QStringLiteral(u"代理：") + QString::fromStdString(proxy.DisplayText());
}

}  // namespace quorvana::browser
