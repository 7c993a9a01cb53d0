#include "OrviDevServer/HTTP/HTTPConnection.h"

#include <QTimer>

namespace orvi::devserver {

void HTTPExchange::respond(const HTTPResponse& response) const {
    if (!connection_) {
        return;
    }
    if (response.takeConnection && connection_->upgrading_) {
        connection_->handOver(response.takeConnection);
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

HTTPConnection::HTTPConnection(QTcpSocket* socket, Handler handler, size_t bodyLimit, QObject* parent)
    : QObject(parent), socket_(socket), handler_(std::move(handler)), parser_(bodyLimit) {
    socket_->setParent(this);
    connect(socket_, &QTcpSocket::readyRead, this, &HTTPConnection::readAvailable);
    connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    readAvailable();
}

void HTTPConnection::readAvailable() {
    if (upgrading_ || (firstRequest_ && offerUpgrade())) {
        return;
    }
    const QByteArray bytes = socket_->readAll();
    buffer_.append(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!busy_) {
        parseNext();
    }
}

bool HTTPConnection::offerUpgrade() {
    const QByteArray peeked = socket_->peek(HTTPRequestParser::largestHead + 1);
    std::string head(peeked.constData(), static_cast<size_t>(peeked.size()));
    const auto length = HTTPRequestParser::headLength(head);
    if (!length) {
        // Wait for the whole head unread, unless it is already refused.
        return std::holds_alternative<HTTPRequestParser::NeedMore>(parser_.next(head));
    }
    head.resize(*length);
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
    request->upgrade = true;
    request->keepAlive = false;
    handler_(std::move(*request), HTTPExchange(this, false));
    return true;
}

void HTTPConnection::parseNext() {
    auto result = parser_.next(buffer_);
    if (auto* request = std::get_if<HTTPRequest>(&result)) {
        busy_ = true;
        firstRequest_ = false;
        const bool keepAlive = request->keepAlive;
        handler_(std::move(*request), HTTPExchange(this, keepAlive));
    } else if (auto* refusal = std::get_if<HTTPRequestParser::Refusal>(&result)) {
        busy_ = true;
        write(refusal->response.serialize(false), false);
    } else if (std::holds_alternative<HTTPRequestParser::NotHTTP>(result)) {
        busy_ = true;
        close();
    }
}

void HTTPConnection::write(const std::string& bytes, bool keepOpen) {
    socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (!keepOpen) {
        close();
        return;
    }
    busy_ = false;
    // The next request may already be waiting; it is read once this answer's call has returned.
    QTimer::singleShot(0, this, [this] {
        if (!busy_) {
            parseNext();
        }
    });
}

void HTTPConnection::close() {
    busy_ = true;
    socket_->disconnectFromHost();
}

void HTTPConnection::handOver(const std::function<void(QTcpSocket*)>& take) {
    socket_->disconnect(this);
    socket_->setParent(nullptr);
    QTcpSocket* socket = socket_;
    deleteLater();
    take(socket);
}

} // namespace orvi::devserver
