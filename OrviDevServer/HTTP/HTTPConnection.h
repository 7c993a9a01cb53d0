#pragma once

#include "OrviDevServer/HTTP/HTTPRequest.h"
#include "OrviDevServer/HTTP/HTTPRequestParser.h"
#include "OrviDevServer/HTTP/HTTPResponse.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <functional>
#include <string>

namespace orvi::devserver {

class HTTPConnection;

// The way back to the client of one request. It may answer at once or later (a held or delayed
// answer); once the connection is gone every call does nothing.
class HTTPExchange {
  public:
    void respond(const HTTPResponse& response) const;
    // Announces the whole body but sends only its first `keptBytes` bytes, then closes.
    void respondCut(const HTTPResponse& response, size_t keptBytes) const;
    // Closes the connection without an answer.
    void drop() const;
    bool open() const { return !connection_.isNull(); }

  private:
    friend class HTTPConnection;
    HTTPExchange(HTTPConnection* connection, bool keepAlive)
        : connection_(connection), keepAlive_(keepAlive) {}
    QPointer<HTTPConnection> connection_;
    bool keepAlive_;
};

// One client connection: requests are read one at a time, each answered before the next is read.
// A first request that asks to upgrade is read from a copy of its bytes and left on the socket, so
// that whoever takes the connection over reads the handshake itself.
class HTTPConnection : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<void(HTTPRequest, HTTPExchange)>;

    HTTPConnection(QTcpSocket* socket, Handler handler, size_t bodyLimit, QObject* parent);

  private:
    friend class HTTPExchange;
    void readAvailable();
    // Whether the bytes waiting on the socket are, or may still become, an upgrade request; one
    // that is complete is handed to the handler.
    bool offerUpgrade();
    void parseNext();
    void write(const std::string& bytes, bool keepOpen);
    void close();
    void handOver(const std::function<void(QTcpSocket*)>& take);

    QTcpSocket* socket_;
    Handler handler_;
    HTTPRequestParser parser_;
    std::string buffer_;
    bool busy_ = false;
    bool firstRequest_ = true;
    bool upgrading_ = false;
};

} // namespace orvi::devserver
