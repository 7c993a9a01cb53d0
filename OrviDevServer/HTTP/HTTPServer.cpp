#include "OrviDevServer/HTTP/HTTPServer.h"

namespace orvi::devserver {

HTTPServer::HTTPServer(HTTPConnection::Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {
    connect(&server_, &QTcpServer::newConnection, this, &HTTPServer::acceptPending);
}

bool HTTPServer::listen(const QHostAddress& address, quint16 port) {
    return server_.listen(address, port);
}

void HTTPServer::acceptPending() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        new HTTPConnection(socket, handler_, this);
    }
}

} // namespace orvi::devserver
