#include "tests/Support/TestBrowser.h"

#include <QDesktopServices>
#include <QTcpSocket>

#include <memory>

namespace orvi::testing {

TestBrowser::TestBrowser() {
    QDesktopServices::setUrlHandler("http", this, "open");
    QDesktopServices::setUrlHandler("https", this, "open");
}

TestBrowser::~TestBrowser() {
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
}

void TestBrowser::open(const QUrl& url) {
    opened_.push_back(url);
    if (onOpen) {
        onOpen(url);
    }
}

QUrlQuery TestBrowser::lastQuery() const {
    return opened_.isEmpty() ? QUrlQuery() : QUrlQuery(opened_.back());
}

QByteArray TestBrowser::request(const QByteArray& method, const QUrl& url, std::optional<QByteArray> body,
                                const QByteArray& contentType) {
    QByteArray text = method + " " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                      " HTTP/1.1\r\nHost: " + url.authority().toUtf8() + "\r\n";
    if (body) {
        text += "Content-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body->size()) +
                "\r\n\r\n" + *body;
        return text;
    }
    return text + "\r\n";
}

void TestBrowser::send(quint16 port, QByteArray request) {
    auto* socket = new QTcpSocket(this);
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::connected, socket, [socket, request] { socket->write(request); });
    connect(socket, &QTcpSocket::readyRead, socket, [socket, received] { *received += socket->readAll(); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket, received] {
        *received += socket->readAll();
        answers.push_back(*received);
        socket->deleteLater();
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::ConnectionRefusedError) {
            ++refusedConnections;
            socket->deleteLater();
        }
    });
    socket->connectToHost(QHostAddress::LocalHost, port);
}

QList<QByteArray> TestBrowser::statusLines() const {
    QList<QByteArray> lines;
    for (const QByteArray& answer : answers) {
        lines.push_back(answer.left(answer.indexOf("\r\n")));
    }
    return lines;
}

} // namespace orvi::testing
