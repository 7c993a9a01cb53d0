#include "tests/Support/ScriptedServer.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <stdexcept>

namespace orvi::testing {

namespace {

// The length of the first whole request in `buffer`, or none while it is still arriving.
std::optional<qsizetype> requestLength(const QByteArray& buffer) {
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        return std::nullopt;
    }
    qsizetype bodyLength = 0;
    for (const QByteArray& line : buffer.left(end).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
            bodyLength = line.mid(colon + 1).trimmed().toLongLong();
        }
    }
    const qsizetype total = end + 4 + bodyLength;
    return buffer.size() >= total ? std::optional(total) : std::nullopt;
}

} // namespace

struct ScriptedServer::Connection {
    QTcpSocket* socket;
    QByteArray buffer;
    bool playing = false;
};

QByteArray ScriptedServer::head(int status, const Headers& headers, std::optional<qsizetype> length) {
    QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + " Scripted\r\n";
    for (const auto& [name, value] : headers) {
        text += name + ": " + value + "\r\n";
    }
    if (length) {
        text += "Content-Length: " + QByteArray::number(*length) + "\r\n";
    }
    return text + "\r\n";
}

ScriptedServer::Reply ScriptedServer::answer(int status, QByteArray body, const Headers& headers) {
    return {send(head(status, headers, body.size()) + body)};
}

ScriptedServer::ScriptedServer(std::optional<TestIdentity> tls) : tls_(tls.has_value()) {
    if (tls) {
        if (!QSslSocket::supportsSsl()) {
            throw std::runtime_error("this Qt has no TLS");
        }
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(tls->certificate);
        configuration.setPrivateKey(tls->key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        server_ = std::move(server);
    } else {
        server_ = std::make_unique<QTcpServer>();
    }
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            accept(socket);
        }
    });
    if (!server_->listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("the scripted server cannot listen on 127.0.0.1");
    }
}

ScriptedServer::~ScriptedServer() = default;

QUrl ScriptedServer::url(const QString& path) const {
    return QUrl(QString("%1://127.0.0.1:%2%3").arg(tls_ ? "https" : "http").arg(port()).arg(path));
}

void ScriptedServer::enqueue(std::initializer_list<Reply> replies) {
    for (const Reply& reply : replies) {
        enqueue(reply);
    }
}

void ScriptedServer::accept(QTcpSocket* socket) {
    ++connections_;
    socket->setParent(this);
    auto connection = std::make_shared<Connection>(Connection{socket});
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, connection] { read(connection); });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    read(connection);
}

void ScriptedServer::read(const std::shared_ptr<Connection>& connection) {
    connection->buffer += connection->socket->readAll();
    if (connection->playing) {
        return;
    }
    const auto length = requestLength(connection->buffer);
    if (!length) {
        return;
    }
    requests_.append(connection->buffer.left(*length));
    connection->buffer.remove(0, *length);
    if (replies_.empty()) {
        connection->socket->disconnectFromHost();
        return;
    }
    auto reply = std::make_shared<Reply>(std::move(replies_.front()));
    replies_.pop_front();
    connection->playing = true;
    play(connection, std::move(reply), 0);
}

void ScriptedServer::play(const std::shared_ptr<Connection>& connection, std::shared_ptr<Reply> reply,
                          size_t step) {
    QTcpSocket* socket = connection->socket;
    for (; step < reply->size(); ++step) {
        const Step& current = (*reply)[step];
        switch (current.kind) {
        case Step::Kind::send:
            socket->write(current.bytes);
            break;
        case Step::Kind::pause:
            QTimer::singleShot(current.millis, socket,
                               [this, connection, reply, step] { play(connection, reply, step + 1); });
            return;
        case Step::Kind::close:
            socket->disconnectFromHost();
            return;
        case Step::Kind::stall:
            return;
        }
    }
    connection->playing = false;
    // A request that arrived while this one was answered is answered next.
    read(connection);
}

} // namespace orvi::testing
