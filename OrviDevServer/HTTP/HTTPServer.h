#pragma once

#include "OrviDevServer/Certificates/CertificateAuthority.h"
#include "OrviDevServer/HTTP/HTTPConnection.h"

#include <QHostAddress>
#include <QTcpServer>

#include <memory>
#include <optional>

namespace orvi::devserver {

// Accepts connections on one loopback port, over TLS when given an identity, and reads their
// requests for `handler`.
class HTTPServer : public QObject {
    Q_OBJECT
  public:
    HTTPServer(HTTPConnection::Handler handler, const std::optional<TLSIdentity>& tls, size_t bodyLimit,
               QObject* parent);

    // Port 0 takes a free one.
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return server_->serverPort(); }
    QString errorString() const { return server_->errorString(); }

  private:
    void acceptPending();

    std::unique_ptr<QTcpServer> server_;
    HTTPConnection::Handler handler_;
    size_t bodyLimit_;
};

} // namespace orvi::devserver
