#pragma once

#include "OrviDevServer/Certificates/CertificateAuthority.h"
#include "OrviDevServer/HTTP/HTTPConnection.h"

#include <QHostAddress>
#include <QTcpServer>

#include <memory>
#include <optional>
#include <set>

namespace orvi::devserver {

// Accepts connections on one loopback port, over TLS when given an identity, and reads their
// requests for `handler`, within `limits` and the bodies and answers `budget` leaves room for (shared
// with the server's other ports); `headCheck` may refuse a request by its head.
class HTTPServer : public QObject {
    Q_OBJECT
  public:
    HTTPServer(HTTPConnection::Handler handler, HTTPConnection::HeadCheck headCheck,
               const std::optional<TLSIdentity>& tls, size_t bodyLimit, const ConnectionLimits& limits,
               MemoryBudget& budget, QObject* parent);

    // Port 0 takes a free one.
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return server_->serverPort(); }
    QString errorString() const { return server_->errorString(); }
    struct Counts {
        // Open connections, handed-over ones included unless their taker counts them apart.
        size_t open = 0;
        // Those handed over and counted apart (push channels).
        size_t apart = 0;
        // Connections waiting for a request of which nothing has come.
        size_t idle = 0;
        // The clients' bytes the connections have read and hold.
        size_t readBytes = 0;
        // Those waiting on their sockets, not yet taken.
        size_t unreadBytes = 0;
        // The answers and frames queued for the clients, not yet handed to the network.
        size_t unsentBytes = 0;
        // Connections that read nothing more until their clients take more of their answers.
        size_t sending = 0;
    };
    Counts counts() const;

  private:
    void acceptPending();
    // Makes room for one more connection by closing the one idle the longest; whether there is room.
    bool makeRoom();

    std::unique_ptr<QTcpServer> server_;
    HTTPConnection::Handler handler_;
    HTTPConnection::HeadCheck headCheck_;
    size_t bodyLimit_;
    ConnectionLimits limits_;
    MemoryBudget& budget_;
    // Every open connection's socket, also once handed over, until it is gone or counted apart.
    std::set<QTcpSocket*> sockets_;
    std::set<QTcpSocket*> apart_;
};

} // namespace orvi::devserver
