#include "OrviDevServer/HTTP/HTTPServer.h"

#include <QSslConfiguration>
#include <QSslServer>

namespace orvi::devserver {

HTTPServer::HTTPServer(HTTPConnection::Handler handler, const std::optional<TLSIdentity>& tls,
                       size_t bodyLimit, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), bodyLimit_(bodyLimit) {
    if (tls) {
        auto secure = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(tls->certificate);
        configuration.setPrivateKey(tls->key);
        configuration.setProtocol(QSsl::TlsV1_2OrLater);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        secure->setSslConfiguration(configuration);
        server_ = std::move(secure);
    } else {
        server_ = std::make_unique<QTcpServer>();
    }
    // A TLS connection is pending only once its handshake is done.
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &HTTPServer::acceptPending);
}

bool HTTPServer::listen(const QHostAddress& address, quint16 port) {
    return server_->listen(address, port);
}

void HTTPServer::acceptPending() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        new HTTPConnection(socket, handler_, bodyLimit_, this);
    }
}

} // namespace orvi::devserver
