#pragma once

#include <QHostAddress>
#include <QSslSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <string>
#include <string_view>

namespace orvi::testing {

// A raw loopback connection to a server's port, over TLS when asked (without checking the
// certificate), and everything that came back on it. It may be given a small receive buffer, so
// that once it stops reading the server's answers are soon held back.
struct RawClient {
    // Generous: it only catches a server that never answers or never lets go.
    static constexpr int patience = 10'000; // milliseconds

    QSslSocket socket;
    std::string received;
    bool ended = false;
    QMetaObject::Connection reading;

    explicit RawClient(quint16 port, bool secure = false, int receiveBuffer = 0) {
        resume();
        QObject::connect(&socket, &QSslSocket::disconnected, [this] { ended = true; });
        if (receiveBuffer > 0) {
            // Set before connecting, or the kernel would already have grown the window.
            const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            EXPECT_EQ(::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            EXPECT_TRUE(socket.setSocketDescriptor(descriptor));
        }
        if (secure) {
            socket.setPeerVerifyMode(QSslSocket::VerifyNone);
            if (receiveBuffer > 0) {
                socket.startClientEncryption();
            } else {
                socket.connectToHostEncrypted("127.0.0.1", port);
            }
            // The server may be in this thread: its side of the handshake needs the event loop.
            EXPECT_TRUE(QTest::qWaitFor([this] { return socket.isEncrypted() || ended; }, patience));
        } else if (receiveBuffer == 0) {
            socket.connectToHost(QHostAddress::LocalHost, port);
            EXPECT_TRUE(socket.waitForConnected(patience));
        }
    }
    void write(const std::string& bytes) { socket.write(bytes.data(), static_cast<qint64>(bytes.size())); }
    // Reads nothing more: the network's buffers fill, then the server's own.
    void pause() {
        QObject::disconnect(reading);
        socket.setReadBufferSize(1);
    }
    void resume() {
        // A window of the usual size again, so that what was held back comes quickly.
        if (socket.socketDescriptor() >= 0) {
            const int usual = 1024 * 1024;
            ::setsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &usual,
                         sizeof usual);
        }
        socket.setReadBufferSize(0);
        reading = QObject::connect(&socket, &QSslSocket::readyRead,
                                   [this] { received += socket.readAll().toStdString(); });
        if (socket.isOpen()) {
            received += socket.readAll().toStdString();
        }
    }
    bool waitUntilEnded() {
        return QTest::qWaitFor([this] { return ended; }, patience);
    }
    bool waitForAnswers(size_t count, std::string_view status = "HTTP/1.1 ") {
        return QTest::qWaitFor([&] { return answers(status) >= count || ended; }, patience) &&
               answers(status) >= count;
    }
    // The answers received, or those of one status when it is given ("HTTP/1.1 200").
    size_t answers(std::string_view status = "HTTP/1.1 ") const {
        size_t count = 0;
        for (auto at = received.find(status); at != std::string::npos; at = received.find(status, at + 1)) {
            ++count;
        }
        return count;
    }
};

} // namespace orvi::testing
