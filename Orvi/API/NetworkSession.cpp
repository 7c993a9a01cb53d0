#include "Orvi/API/NetworkSession.h"

#include "Orvi/API/RefusingCookieJar.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QSslConfiguration>

namespace orvi {

namespace {

// The system's proxy, but never for the loopback interface, where the development and test
// servers listen.
class LoopbackBypassingProxyFactory : public QNetworkProxyFactory {
  public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        const QString host = query.peerHostName();
        if (host.compare("localhost", Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback()) {
            return {QNetworkProxy::NoProxy};
        }
        return systemProxyForQuery(query);
    }
};

} // namespace

NetworkSession::NetworkSession(QList<QSslCertificate> authorities)
    : manager_(std::make_unique<QNetworkAccessManager>()), authorities_(std::move(authorities)) {
    manager_->setCookieJar(new RefusingCookieJar(manager_.get()));
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager_->setProxyFactory(new LoopbackBypassingProxyFactory);
}

NetworkSession::~NetworkSession() = default;

QNetworkRequest NetworkSession::request(const QUrl& url) const {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!authorities_.isEmpty()) {
        tls.addCaCertificates(authorities_);
    }
    request.setSslConfiguration(tls);
    return request;
}

QList<QSslCertificate> NetworkSession::localAuthorities(AppEnvironmentID environment) {
    const QString file = qEnvironmentVariable("ORVI_LOCAL_CA");
    if (environment != AppEnvironmentID::local || file.isEmpty()) {
        return {};
    }
    return QSslCertificate::fromPath(file, QSsl::Pem);
}

} // namespace orvi
