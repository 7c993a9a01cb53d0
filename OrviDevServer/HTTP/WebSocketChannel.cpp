#include "OrviDevServer/HTTP/WebSocketChannel.h"

#include "OrviDevServer/HTTP/HTTPConnection.h"

#include <QCryptographicHash>
#include <QStringDecoder>
#include <QTcpSocket>

#include <chrono>

namespace orvi::devserver {

namespace {

constexpr int opContinuation = 0x0;
constexpr int opText = 0x1;
constexpr int opBinary = 0x2;
constexpr int opClose = 0x8;
constexpr int opPing = 0x9;
constexpr int opPong = 0xA;
constexpr qint64 longestControlPayload = 125;
// How long a close waits for the client's answering close.
constexpr std::chrono::milliseconds closeLinger{2000};

bool isCloseCode(int code) {
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1011) || (code >= 3000 && code <= 4999);
}

std::optional<QString> decodedUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return decoded;
}

} // namespace

QByteArray WebSocketChannel::acceptValue(const std::string& handshakeKey) {
    return QCryptographicHash::hash(QByteArray::fromStdString(handshakeKey) +
                                        "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                    QCryptographicHash::Sha1)
        .toBase64();
}

WebSocketChannel::WebSocketChannel(QTcpSocket* socket, const std::string& handshakeKey, qint64 largestMessage,
                                   QObject* parent)
    : QObject(parent), socket_(socket), largestMessage_(largestMessage) {
    socket_->setParent(this);
    lingering_.setSingleShot(true);
    connect(&lingering_, &QTimer::timeout, socket_, &QTcpSocket::abort);
    connect(socket_, &QTcpSocket::readyRead, this, &WebSocketChannel::readAvailable);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        if (!finished_) {
            finished_ = true;
            Q_EMIT ended();
        }
        deleteLater();
    });
    const QByteArray answer =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " +
        acceptValue(handshakeKey) + "\r\n\r\n";
    socket_->write(answer);
    // Frames the client sent right behind its handshake are read once the owner has connected.
    QTimer::singleShot(0, this, &WebSocketChannel::readAvailable);
}

void WebSocketChannel::sendText(const std::string& message) {
    if (!closeSent_) {
        sendFrame(opText, QByteArray::fromStdString(message));
    }
}

void WebSocketChannel::close(int code, const std::string& reason) {
    if (closeSent_) {
        return;
    }
    QByteArray payload(2, '\0');
    payload[0] = static_cast<char>((code >> 8) & 0xFF);
    payload[1] = static_cast<char>(code & 0xFF);
    payload += QByteArray::fromStdString(reason.substr(0, longestControlPayload - 2));
    sendFrame(opClose, payload);
    closeSent_ = true;
    lingering_.start(closeLinger);
}

void WebSocketChannel::fail(int code, const std::string& reason) {
    close(code, reason);
    buffer_.clear();
    message_.clear();
    socket_->disconnectFromHost();
}

void WebSocketChannel::sendFrame(int opcode, const QByteArray& payload) {
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    QByteArray frame;
    frame.append(static_cast<char>(0x80 | opcode));
    const auto size = static_cast<quint64>(payload.size());
    if (size < 126) {
        frame.append(static_cast<char>(size));
    } else if (size <= 0xFFFF) {
        frame.append(static_cast<char>(126));
        frame.append(static_cast<char>((size >> 8) & 0xFF));
        frame.append(static_cast<char>(size & 0xFF));
    } else {
        frame.append(static_cast<char>(127));
        for (int shift = 56; shift >= 0; shift -= 8) {
            frame.append(static_cast<char>((size >> shift) & 0xFF));
        }
    }
    frame += payload;
    // The network has long stopped taking them: waiting longer would only hold them here.
    if (static_cast<qint64>(HTTPConnection::unsentBytes(*socket_)) + frame.size() > largestUnsent) {
        socket_->abort();
        return;
    }
    socket_->write(frame);
}

void WebSocketChannel::readAvailable() {
    if (finished_ || socket_->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    buffer_ += socket_->readAll();
    while (takeFrame()) {
    }
}

bool WebSocketChannel::takeFrame() {
    if (buffer_.size() < 2 || socket_->state() != QAbstractSocket::ConnectedState) {
        return false;
    }
    const auto first = static_cast<unsigned char>(buffer_[0]);
    const auto second = static_cast<unsigned char>(buffer_[1]);
    const bool final = (first & 0x80) != 0;
    const int opcode = first & 0x0F;
    const bool control = (opcode & 0x8) != 0;
    if ((first & 0x70) != 0) {
        fail(protocolErrorCode, "reserved bits set");
        return false;
    }
    // A client masks every frame it sends; an unmasked one is refused, as the standard requires.
    if ((second & 0x80) == 0) {
        fail(protocolErrorCode, "unmasked frame");
        return false;
    }
    if (control ? (opcode != opClose && opcode != opPing && opcode != opPong)
                : (opcode != opContinuation && opcode != opText && opcode != opBinary)) {
        fail(protocolErrorCode, "reserved opcode");
        return false;
    }
    const int lengthCode = second & 0x7F;
    const qsizetype lengthBytes = lengthCode == 126 ? 2 : lengthCode == 127 ? 8 : 0;
    const qsizetype headerSize = 2 + lengthBytes + 4;
    if (buffer_.size() < headerSize) {
        return false;
    }
    quint64 length = static_cast<quint64>(lengthCode);
    if (lengthBytes > 0) {
        length = 0;
        for (qsizetype index = 0; index < lengthBytes; ++index) {
            length = (length << 8) | static_cast<unsigned char>(buffer_[2 + index]);
        }
    }
    if (control && (!final || length > static_cast<quint64>(longestControlPayload))) {
        fail(protocolErrorCode, "a control frame is whole and short");
        return false;
    }
    if (!control && ((opcode == opContinuation) != (messageOpcode_ != 0))) {
        fail(protocolErrorCode, "fragments out of order");
        return false;
    }
    if (!control && length > static_cast<quint64>(largestMessage_ - message_.size())) {
        fail(tooLargeCode, "message too large");
        return false;
    }
    const auto total = static_cast<qsizetype>(headerSize + static_cast<qsizetype>(length));
    if (buffer_.size() < total) {
        return false;
    }
    const QByteArray mask = buffer_.mid(headerSize - 4, 4);
    QByteArray payload = buffer_.mid(headerSize, static_cast<qsizetype>(length));
    for (qsizetype index = 0; index < payload.size(); ++index) {
        payload[index] = static_cast<char>(payload[index] ^ mask[index % 4]);
    }
    buffer_.remove(0, total);
    handle(opcode, final, std::move(payload));
    return !finished_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void WebSocketChannel::handle(int opcode, bool final, QByteArray payload) {
    switch (opcode) {
    case opClose: {
        if (payload.size() == 1) {
            fail(protocolErrorCode, "a close code has two bytes");
            return;
        }
        int code = 1000;
        if (payload.size() >= 2) {
            code = (static_cast<unsigned char>(payload[0]) << 8) | static_cast<unsigned char>(payload[1]);
            if (!isCloseCode(code)) {
                fail(protocolErrorCode, "invalid close code");
                return;
            }
            if (!decodedUtf8(payload.mid(2))) {
                fail(invalidTextCode, "the close reason is not UTF-8");
                return;
            }
        }
        Q_EMIT closeReceived();
        close(code);
        socket_->disconnectFromHost();
        return;
    }
    case opPing:
        if (!closeSent_) {
            sendFrame(opPong, payload);
        }
        return;
    case opPong:
        return;
    default:
        break;
    }
    if (opcode != opContinuation) {
        messageOpcode_ = opcode;
    }
    message_ += payload;
    if (!final) {
        return;
    }
    const int kind = std::exchange(messageOpcode_, 0);
    const QByteArray whole = std::exchange(message_, QByteArray());
    // After its own close the server reads no more messages.
    if (kind != opText || closeSent_) {
        return;
    }
    auto decoded = decodedUtf8(whole);
    if (!decoded) {
        fail(invalidTextCode, "a text message is UTF-8");
        return;
    }
    Q_EMIT textReceived(*decoded);
}

} // namespace orvi::devserver
