#include "OrviDevServer/HTTP/HTTPConnection.h"

#include <QSslSocket>

#include <sys/socket.h>

#include <algorithm>
#include <chrono>

namespace orvi::devserver {

namespace {

HTTPResponse serverBusy() {
    return HTTPResponse::error(503, "SERVER_BUSY", "the server holds too much to take this now");
}

} // namespace

void HTTPExchange::respond(const HTTPResponse& response) const {
    if (!connection_) {
        return;
    }
    if (response.takeConnection && connection_->upgrading_) {
        connection_->handOver(response);
        return;
    }
    connection_->write(response.serialize(keepAlive_), keepAlive_);
}

void HTTPExchange::respondCut(const HTTPResponse& response, size_t keptBytes) const {
    if (connection_) {
        const std::string whole = response.serialize(false);
        const size_t kept = std::min(keptBytes, response.body.size());
        connection_->write(whole.substr(0, whole.size() - response.body.size() + kept), false);
    }
}

void HTTPExchange::drop() const {
    if (connection_) {
        connection_->close();
    }
}

HTTPConnection::HTTPConnection(QTcpSocket* socket, Handler handler, HeadCheck headCheck, size_t bodyLimit,
                               const ConnectionLimits& limits, MemoryBudget& budget, QObject* parent)
    : QObject(parent), socket_(socket), handler_(std::move(handler)), headCheck_(std::move(headCheck)),
      limits_(limits), budget_(budget), parser_(bodyLimit) {
    socket_->setParent(this);
    // Qt reads no more off the network than this until the connection takes it.
    socket_->setReadBufferSize(limits_.readChunk);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &HTTPConnection::timedOut);
    connect(socket_, &QTcpSocket::readyRead, this, &HTTPConnection::readAvailable);
    connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(socket_, &QTcpSocket::bytesWritten, this, &HTTPConnection::taken);
    if (auto* secure = qobject_cast<QSslSocket*>(socket_)) {
        connect(secure, &QSslSocket::encryptedBytesWritten, this, &HTTPConnection::taken);
        // Its plain bytesWritten comes once the answer is encrypted but before the encrypted bytes
        // are queued, when nothing seems unsent.
        connect(secure, &QSslSocket::encryptedBytesWritten, this, &HTTPConnection::releaseSent);
    } else {
        connect(socket_, &QTcpSocket::bytesWritten, this, &HTTPConnection::releaseSent);
    }
    // A new connection's first request has the head's time from its opening.
    idleSince_ = std::chrono::steady_clock::now();
    deadline_.start(limits_.headTimeout);
    readAvailable();
}

HTTPConnection::~HTTPConnection() {
    budget_.giveBack(heldBody_ + heldAnswers_);
}

size_t HTTPConnection::unsentBytes(const QTcpSocket& socket) {
    qint64 unsent = socket.bytesToWrite();
    // A TLS socket holds what it has yet to encrypt, and its connection what it has encrypted.
    if (const auto* secure = qobject_cast<const QSslSocket*>(&socket)) {
        unsent += secure->encryptedBytesToWrite();
    }
    return static_cast<size_t>(std::max<qint64>(unsent, 0));
}

bool HTTPConnection::idle() const {
    return (phase_ == Phase::awaiting) && buffer_.empty() && socket_->bytesAvailable() == 0;
}

void HTTPConnection::readAvailable() {
    if (discarding_) {
        socket_->skip(socket_->bytesAvailable());
        return;
    }
    // While a request is answered the client's further bytes wait on its side.
    if (busy_ || upgrading_) {
        return;
    }
    // So do they while the client has not taken enough of the answers.
    if (unsentBytes(*socket_) > static_cast<size_t>(limits_.largestUnsent)) {
        if (phase_ != Phase::sending) {
            enter(Phase::sending);
        }
        return;
    }
    if (firstRequest_ && offerUpgrade()) {
        return;
    }
    const QByteArray bytes = socket_->readAll();
    buffer_.append(bytes.constData(), static_cast<size_t>(bytes.size()));
    parseNext();
}

void HTTPConnection::releaseSent() {
    const size_t unsent = unsentBytes(*socket_);
    if (unsent < heldAnswers_) {
        budget_.giveBack(heldAnswers_ - unsent);
        heldAnswers_ = unsent;
    }
}

void HTTPConnection::taken() {
    if (discarding_) {
        // A TLS socket may still hold encrypted bytes it has not counted: they go first.
        socket_->flush();
        if (unsentBytes(*socket_) == 0) {
            ::shutdown(static_cast<int>(socket_->socketDescriptor()), SHUT_WR);
        }
        return;
    }
    if (phase_ != Phase::sending) {
        return;
    }
    if (unsentBytes(*socket_) > static_cast<size_t>(limits_.largestUnsent)) {
        // The client reads, slowly: its time runs from what it last took.
        deadline_.start(limits_.sendTimeout);
        return;
    }
    enter(Phase::awaiting);
    readAvailable();
}

bool HTTPConnection::offerUpgrade() {
    const QByteArray peeked = socket_->peek(HTTPRequestParser::largestHead + 1);
    std::string head(peeked.constData(), static_cast<size_t>(peeked.size()));
    const auto length = HTTPRequestParser::headLength(head);
    if (!length) {
        // Wait for the whole head unread, unless it is already refused.
        const bool waiting = std::holds_alternative<HTTPRequestParser::NeedMore>(parser_.next(head));
        if (waiting) {
            waitFor(head.size(), false);
        }
        return waiting;
    }
    head.resize(*length);
    upgradeHead_ = *length;
    auto result = parser_.next(head);
    auto* request = std::get_if<HTTPRequest>(&result);
    const auto upgrade = request ? request->header("upgrade") : std::nullopt;
    if (!upgrade ||
        QByteArray(upgrade->data(), static_cast<qsizetype>(upgrade->size())).toLower() != "websocket") {
        firstRequest_ = false;
        return false;
    }
    firstRequest_ = false;
    upgrading_ = true;
    busy_ = true;
    enter(Phase::answering);
    request->upgrade = true;
    request->keepAlive = false;
    handler_(std::move(*request), HTTPExchange(this, false));
    return true;
}

void HTTPConnection::parseNext() {
    auto result = parser_.next(buffer_);
    if (auto* request = std::get_if<HTTPRequest>(&result)) {
        // The room a large body took is not kept for the connection's later requests.
        if (buffer_.capacity() > 2 * static_cast<size_t>(limits_.readChunk)) {
            buffer_.shrink_to_fit();
        }
        busy_ = true;
        firstRequest_ = false;
        headChecked_ = false;
        enter(Phase::answering);
        const bool keepAlive = request->keepAlive;
        handler_(std::move(*request), HTTPExchange(this, keepAlive));
    } else if (auto* refusal = std::get_if<HTTPRequestParser::Refusal>(&result)) {
        refuse(refusal->response);
    } else if (std::holds_alternative<HTTPRequestParser::NotHTTP>(result)) {
        busy_ = true;
        close();
    } else {
        const bool headComplete = HTTPRequestParser::headLength(buffer_).has_value();
        if (headComplete && refusedByHead()) {
            return;
        }
        waitFor(buffer_.size(), headComplete);
    }
}

bool HTTPConnection::refusedByHead() {
    if (headChecked_) {
        return false;
    }
    headChecked_ = true;
    const auto head = parser_.head(buffer_);
    if (!head) {
        return false;
    }
    if (auto refused = headCheck_ ? headCheck_(*head) : std::nullopt) {
        refuse(*refused);
        return true;
    }
    if (!budget_.take(head->bodyLength())) {
        refuse(serverBusy());
        return true;
    }
    heldBody_ = head->bodyLength();
    return false;
}

void HTTPConnection::waitFor(size_t pending, bool headComplete) {
    if (headComplete) {
        if (phase_ != Phase::body) {
            enter(Phase::body);
        }
    } else if (pending > 0) {
        // The head's time runs from its first byte, however slowly the rest comes.
        if (phase_ != Phase::head) {
            enter(Phase::head);
        }
    } else if (phase_ == Phase::answering) {
        enter(Phase::awaiting);
    }
}

void HTTPConnection::enter(Phase phase) {
    phase_ = phase;
    switch (phase) {
    case Phase::awaiting:
        idleSince_ = std::chrono::steady_clock::now();
        deadline_.start(limits_.idleTimeout);
        break;
    case Phase::head:
        deadline_.start(limits_.headTimeout);
        break;
    case Phase::body:
        deadline_.start(limits_.bodyTimeout);
        break;
    case Phase::answering:
        deadline_.stop();
        break;
    case Phase::sending:
        deadline_.start(limits_.sendTimeout);
        break;
    case Phase::closing:
        // A client that takes neither its last answer nor its close is cut off.
        deadline_.start(discarding_ ? limits_.headTimeout : limits_.sendTimeout);
        break;
    }
}

void HTTPConnection::timedOut() {
    if (phase_ == Phase::sending || phase_ == Phase::closing) {
        socket_->abort();
        deleteLater();
        return;
    }
    if (busy_) {
        return;
    }
    busy_ = true;
    if (phase_ == Phase::awaiting && idle()) {
        close();
        return;
    }
    write(HTTPResponse::error(408, "REQUEST_TIMEOUT", "the request did not arrive in time").serialize(false),
          false);
}

void HTTPConnection::write(const std::string& bytes, bool keepOpen) {
    budget_.giveBack(heldBody_);
    heldBody_ = 0;
    // An answer the server has no room to hold is replaced by a short refusal.
    if (!budget_.take(bytes.size())) {
        const std::string busy = serverBusy().serialize(false);
        socket_->write(busy.data(), static_cast<qint64>(busy.size()));
        close();
        return;
    }
    heldAnswers_ += bytes.size();
    socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (!keepOpen) {
        close();
        return;
    }
    busy_ = false;
    enter(Phase::awaiting);
    // The next request may already be waiting; it is read once this answer's call has returned.
    QTimer::singleShot(0, this, [this] {
        if (!busy_) {
            readAvailable();
        }
    });
}

void HTTPConnection::refuse(const HTTPResponse& response) {
    busy_ = true;
    discarding_ = true;
    buffer_.clear();
    const std::string bytes = response.serialize(false);
    socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    enter(Phase::closing);
    readAvailable();
    taken();
}

void HTTPConnection::close() {
    busy_ = true;
    enter(Phase::closing);
    socket_->disconnectFromHost();
}

void HTTPConnection::handOver(const HTTPResponse& response) {
    deadline_.stop();
    socket_->disconnect(this);
    socket_->setParent(nullptr);
    // Whoever takes the socket reads its own frames and bounds them itself.
    socket_->setReadBufferSize(0);
    socket_->read(static_cast<qint64>(upgradeHead_));
    QTcpSocket* socket = socket_;
    deleteLater();
    if (response.countedApart) {
        Q_EMIT handedApart(socket);
    }
    response.takeConnection(socket);
}

} // namespace orvi::devserver
