#pragma once

#include "OrviDevServer/HTTP/HTTPConnection.h"

#include <QHostAddress>
#include <QTcpServer>

namespace orvi::devserver {

// Accepts connections on one loopback port and reads their requests for `handler`.
class HTTPServer : public QObject {
    Q_OBJECT
  public:
    HTTPServer(HTTPConnection::Handler handler, QObject* parent);

    // Port 0 takes a free one.
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return server_.serverPort(); }
    QString errorString() const { return server_.errorString(); }

  private:
    void acceptPending();

    QTcpServer server_;
    HTTPConnection::Handler handler_;
};

} // namespace orvi::devserver
