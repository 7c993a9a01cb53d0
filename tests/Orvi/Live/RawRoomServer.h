#pragma once

#include <QByteArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <optional>
#include <string>
#include <vector>

namespace orvi::testing {

// A WebSocket room server written by hand on 127.0.0.1, for what a real server never does: it
// refuses the upgrade with any status, or takes it and then sends exactly the frames a test asks
// for, never answers a ping, and records the frames the client sends. One connection at a time.
class RawRoomServer {
  public:
    struct ClientFrame {
        int opcode = 0;
        QByteArray payload;
    };

    RawRoomServer();

    QUrl base() const;
    // The status the next upgrade gets; 101 takes it, 0 never answers.
    void answerWith(int status) { status_ = status; }
    // Whether a client's socket has been taken in.
    bool upgraded() const { return upgraded_; }
    const QByteArray& request() const { return request_; }
    int connections() const { return connections_; }

    void sendText(const QByteArray& text) { sendFrame(0x1, text); }
    void sendBinary(const QByteArray& bytes) { sendFrame(0x2, bytes); }
    void sendClose(int code);
    // Ends the connection without a close frame.
    void drop();

    // What the client sent after the upgrade, each frame unmasked.
    std::vector<ClientFrame> frames();
    bool clientClosedConnection() const;

  private:
    void accept();
    void read();
    void sendFrame(int opcode, const QByteArray& payload);

    QTcpServer server_;
    QPointer<QTcpSocket> connection_;
    QByteArray request_;
    QByteArray received_;
    int status_ = 101;
    bool upgraded_ = false;
    int connections_ = 0;
};

} // namespace orvi::testing
