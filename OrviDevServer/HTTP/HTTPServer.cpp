#include "OrviDevServer/HTTP/HTTPServer.h"

#include <QSslConfiguration>
#include <QSslServer>

namespace orvi::devserver {

HTTPServer::HTTPServer(HTTPConnection::Handler handler, HTTPConnection::HeadCheck headCheck,
                       const std::optional<TLSIdentity>& tls, size_t bodyLimit,
                       const ConnectionLimits& limits, MemoryBudget& budget, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), headCheck_(std::move(headCheck)), bodyLimit_(bodyLimit),
      limits_(limits), budget_(budget) {
    if (tls) {
        auto secure = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(tls->certificate);
        configuration.setPrivateKey(tls->key);
        configuration.setProtocol(QSsl::TlsV1_2OrLater);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        secure->setSslConfiguration(configuration);
        // A client that never finishes its handshake is let go in the head's time.
        secure->setHandshakeTimeout(static_cast<int>(limits_.headTimeout.count()));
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

HTTPServer::Counts HTTPServer::counts() const {
    Counts counts{.open = sockets_.size(), .apart = apart_.size()};
    for (const auto* sockets : {&sockets_, &apart_}) {
        for (const QTcpSocket* socket : *sockets) {
            counts.unsentBytes += HTTPConnection::unsentBytes(*socket);
        }
    }
    for (const auto* connection : findChildren<HTTPConnection*>(Qt::FindDirectChildrenOnly)) {
        counts.idle += connection->idle() ? 1 : 0;
        counts.sending += connection->waitingOnClient() ? 1 : 0;
        counts.readBytes += connection->readBytes();
        counts.unreadBytes += connection->unreadBytes();
    }
    return counts;
}

bool HTTPServer::makeRoom() {
    if (sockets_.size() < limits_.largestConnections) {
        return true;
    }
    HTTPConnection* longest = nullptr;
    for (auto* connection : findChildren<HTTPConnection*>(Qt::FindDirectChildrenOnly)) {
        if (connection->idle() && (!longest || connection->idleSince() < longest->idleSince())) {
            longest = connection;
        }
    }
    if (!longest) {
        return false;
    }
    // Its place is free at once, though its socket ends a moment later.
    for (QObject* child : longest->children()) {
        if (auto* socket = qobject_cast<QTcpSocket*>(child)) {
            sockets_.erase(socket);
        }
    }
    longest->closeIdle();
    return sockets_.size() < limits_.largestConnections;
}

void HTTPServer::acceptPending() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        if (!makeRoom()) {
            const std::string busy =
                HTTPResponse::error(503, "SERVER_BUSY", "the server has no room for another connection")
                    .serialize(false);
            socket->write(busy.data(), static_cast<qint64>(busy.size()));
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromHost();
            continue;
        }
        sockets_.insert(socket);
        connect(socket, &QObject::destroyed, this, [this, socket] {
            sockets_.erase(socket);
            apart_.erase(socket);
        });
        auto* connection =
            new HTTPConnection(socket, handler_, headCheck_, bodyLimit_, limits_, budget_, this);
        connect(connection, &HTTPConnection::handedApart, this, [this](QTcpSocket* taken) {
            if (sockets_.erase(taken) > 0) {
                apart_.insert(taken);
            }
        });
    }
}

} // namespace orvi::devserver
