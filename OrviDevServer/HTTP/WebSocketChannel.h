#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <string>

class QTcpSocket;

namespace orvi::devserver {

// The server's side of one WebSocket connection, on a connection whose upgrade request the HTTP layer
// has read and accepted. It keeps to the standard where a client may not be trusted: a frame that is
// not masked, uses reserved bits or opcodes, or breaks the fragment order closes it with 1002, a text
// that is not UTF-8 with 1007, a message over `largestMessage` with 1009; nothing more than one frame
// is held. Pings are answered; binary messages are read and dropped. A client that lets more than
// `largestUnsent` of its frames pile up unread is cut off.
class WebSocketChannel : public QObject {
    Q_OBJECT
  public:
    static constexpr int protocolErrorCode = 1002;
    static constexpr int invalidTextCode = 1007;
    static constexpr int tooLargeCode = 1009;
    static constexpr qint64 largestUnsent = 1024 * 1024;

    // Takes `socket` and answers the handshake that carried `handshakeKey` (its Sec-WebSocket-Key).
    WebSocketChannel(QTcpSocket* socket, const std::string& handshakeKey, qint64 largestMessage,
                     QObject* parent);

    void sendText(const std::string& text);
    // Sends a close frame and ends the connection once the client answers it, or a moment later.
    void close(int code, const std::string& reason = {});

    // The accept value of a handshake key.
    static QByteArray acceptValue(const std::string& handshakeKey);

  Q_SIGNALS:
    void textReceived(const QString& text);
    // The client sent a close frame: it is leaving cleanly.
    void closeReceived();
    // The connection is gone; the channel deletes itself after this.
    void ended();

  private:
    void readAvailable();
    // Handles the first whole frame held; false when none is whole yet or the channel has closed.
    bool takeFrame();
    void handle(int opcode, bool final, QByteArray payload);
    void sendFrame(int opcode, const QByteArray& payload);
    void fail(int code, const std::string& reason);

    QTcpSocket* socket_;
    qint64 largestMessage_;
    QByteArray buffer_;
    QByteArray message_;
    int messageOpcode_ = 0; // of the message being put together from fragments, 0 for none
    bool closeSent_ = false;
    bool finished_ = false;
    QTimer lingering_;
};

} // namespace orvi::devserver
