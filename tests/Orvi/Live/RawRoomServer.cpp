#include "tests/Orvi/Live/RawRoomServer.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace orvi::testing {

RawRoomServer::RawRoomServer() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
}

QUrl RawRoomServer::base() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()));
}

void RawRoomServer::accept() {
    while (auto* socket = server_.nextPendingConnection()) {
        connection_ = socket;
        ++connections_;
        request_.clear();
        received_.clear();
        upgraded_ = false;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { read(); });
    }
}

void RawRoomServer::read() {
    if (upgraded_) {
        received_ += connection_->readAll();
        return;
    }
    request_ += connection_->readAll();
    if (!request_.contains("\r\n\r\n")) {
        return;
    }
    if (status_ == 0) {
        return;
    }
    if (status_ != 101) {
        connection_->write("HTTP/1.1 " + QByteArray::number(status_) +
                           " Refused\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        connection_->disconnectFromHost();
        return;
    }
    static const QRegularExpression keyLine(QStringLiteral("Sec-WebSocket-Key: *([^\\r]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QByteArray key = keyLine.match(QString::fromLatin1(request_)).captured(1).toLatin1();
    const QByteArray accept =
        QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
            .toBase64();
    connection_->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                       "Sec-WebSocket-Accept: " +
                       accept + "\r\n\r\n");
    upgraded_ = true;
}

void RawRoomServer::sendFrame(int opcode, const QByteArray& payload) {
    QByteArray frame;
    frame.append(char(0x80 | opcode));
    const auto size = payload.size();
    if (size < 126) {
        frame.append(char(size));
    } else if (size < 65536) {
        frame.append(char(126));
        frame.append(char(size >> 8));
        frame.append(char(size & 0xff));
    } else {
        frame.append(char(127));
        for (int shift = 56; shift >= 0; shift -= 8) {
            frame.append(char((quint64(size) >> shift) & 0xff));
        }
    }
    connection_->write(frame + payload);
}

void RawRoomServer::sendClose(int code) {
    QByteArray payload;
    payload.append(char(code >> 8));
    payload.append(char(code & 0xff));
    sendFrame(0x8, payload);
}

void RawRoomServer::drop() {
    connection_->abort();
}

bool RawRoomServer::clientClosedConnection() const {
    return !connection_ || connection_->state() == QAbstractSocket::UnconnectedState;
}

std::vector<RawRoomServer::ClientFrame> RawRoomServer::frames() {
    std::vector<ClientFrame> frames;
    qsizetype at = 0;
    while (received_.size() - at >= 2) {
        const int opcode = received_[at] & 0x0f;
        qsizetype length = received_[at + 1] & 0x7f;
        qsizetype header = 2;
        if (length == 126) {
            length = (quint8(received_[at + 2]) << 8) | quint8(received_[at + 3]);
            header = 4;
        }
        const bool masked = received_[at + 1] & 0x80;
        const QByteArray mask = masked ? received_.mid(at + header, 4) : QByteArray();
        header += masked ? 4 : 0;
        if (received_.size() - at < header + length) {
            break;
        }
        QByteArray payload = received_.mid(at + header, length);
        for (qsizetype i = 0; masked && i < payload.size(); ++i) {
            payload[i] = char(payload[i] ^ mask[i % 4]);
        }
        frames.push_back({opcode, payload});
        at += header + length;
    }
    return frames;
}

} // namespace orvi::testing
