#pragma once

#include "OrviDevServer/HTTP/ConnectionLimits.h"
#include "OrviDevServer/HTTP/HTTPRequest.h"
#include "OrviDevServer/HTTP/HTTPRequestParser.h"
#include "OrviDevServer/HTTP/HTTPResponse.h"
#include "OrviDevServer/HTTP/MemoryBudget.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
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

// One client connection: requests are read one at a time, each answered before the next is read,
// within the port's limits, and none while the client has not taken enough of the answers sent. A
// request with a body is first offered by its head: one refused then is answered at once and its
// body is never held; one whose body the server's budget has no room for is answered 503. A first
// request that asks to upgrade is read from a copy of its bytes, and taken off the socket only when
// its connection is handed over, after whatever came behind it.
class HTTPConnection : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<void(HTTPRequest, HTTPExchange)>;
    // The answer to a request that is refused by its head alone, its body still to come; none lets
    // the body be read.
    using HeadCheck = std::function<std::optional<HTTPResponse>(const HTTPRequest&)>;

    HTTPConnection(QTcpSocket* socket, Handler handler, HeadCheck headCheck, size_t bodyLimit,
                   const ConnectionLimits& limits, MemoryBudget& budget, QObject* parent);
    ~HTTPConnection() override;

    // Waiting for a request of which nothing has come: it may be closed to make room.
    bool idle() const;
    // Since when it has waited so.
    std::chrono::steady_clock::time_point idleSince() const { return idleSince_; }
    void closeIdle() { close(); }
    // Reading nothing more until its client takes more of its answers.
    bool waitingOnClient() const { return phase_ == Phase::sending; }
    // The client's bytes the connection has read and holds.
    size_t readBytes() const { return buffer_.size(); }
    // Those waiting on its socket, read off the network but not yet taken.
    size_t unreadBytes() const { return static_cast<size_t>(socket_->bytesAvailable()); }
    // The answers' bytes its socket has not handed to the network yet.
    static size_t unsentBytes(const QTcpSocket& socket);

  Q_SIGNALS:
    // The connection went to a taker that counts it apart from the port's own.
    void handedApart(QTcpSocket* socket);

  private:
    // `sending`: waiting for the client to take its answers; `closing`: the last answer goes, and
    // whatever the client still sends is dropped unread.
    enum class Phase { awaiting, head, body, answering, sending, closing };
    friend class HTTPExchange;
    void readAvailable();
    // Whether the bytes waiting on the socket are, or may still become, an upgrade request; one
    // that is complete is handed to the handler.
    bool offerUpgrade();
    void parseNext();
    // Whether the head of a request whose body is still to come was refused, and answered; else its
    // body is held within the budget until the request is answered.
    bool refusedByHead();
    // Gives back to the budget what of the answers has left the socket.
    void releaseSent();
    void write(const std::string& bytes, bool keepOpen);
    void close();
    // Answers a request whose body is still to come and ends the connection without reading that
    // body: the answer goes, then the sending side closes, and what the client still sends is
    // dropped until it closes too (closing at once would reset the connection under the answer).
    void refuse(const HTTPResponse& response);
    // The client took some of the answers: reading goes on once little enough is left.
    void taken();
    void handOver(const HTTPResponse& response);
    // Moves to `phase`, with its deadline.
    void enter(Phase phase);
    // The phase the bytes read so far put a waiting connection in.
    void waitFor(size_t pending, bool headComplete);
    void timedOut();

    QTcpSocket* socket_;
    Handler handler_;
    HeadCheck headCheck_;
    ConnectionLimits limits_;
    MemoryBudget& budget_;
    // What the connection holds within the budget: the announced body being read or answered, and
    // the answers not yet handed to the network.
    size_t heldBody_ = 0;
    size_t heldAnswers_ = 0;
    QTimer deadline_;
    Phase phase_ = Phase::awaiting;
    std::chrono::steady_clock::time_point idleSince_;
    HTTPRequestParser parser_;
    std::string buffer_;
    bool busy_ = false;
    bool firstRequest_ = true;
    bool upgrading_ = false;
    // The head of the request being read has been offered to the check.
    bool headChecked_ = false;
    // Closing after a refusal: the client's bytes are dropped unread.
    bool discarding_ = false;
    size_t upgradeHead_ = 0;
};

} // namespace orvi::devserver
