#pragma once

#include "tests/Support/TestCertificates.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTcpSocket;

namespace orvi::testing {

// A raw HTTP/1.1 fake on an ephemeral 127.0.0.1 port, plain or TLS. It records the exact bytes of
// every request it reads and answers each with the next reply of its script, step by step, so a
// test can send any bytes at any pace: a well-formed answer, one cut short, a stall or no HTTP at
// all. A connection without a reply left is closed. Main thread.
class ScriptedServer : public QObject {
  public:
    struct Step {
        enum class Kind { send, pause, close, stall };
        Kind kind;
        QByteArray bytes;
        int millis = 0;
    };
    using Reply = std::vector<Step>;
    using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

    static Step send(QByteArray bytes) { return {Step::Kind::send, std::move(bytes)}; }
    static Step pause(int millis) { return {Step::Kind::pause, {}, millis}; }
    // Closes the connection: whatever the reply has not sent is never sent.
    static Step close() { return {Step::Kind::close}; }
    // Keeps the connection open and sends nothing more.
    static Step stall() { return {Step::Kind::stall}; }

    // A whole answer's head: status line, the headers and Content-Length when `length` is given.
    static QByteArray head(int status, const Headers& headers, std::optional<qsizetype> length);
    // A whole answer with its body and its true length.
    static Reply answer(int status, QByteArray body = {}, const Headers& headers = {});

    // Plain HTTP, or TLS with the given identity.
    explicit ScriptedServer(std::optional<TestIdentity> tls = std::nullopt);
    ~ScriptedServer() override;

    quint16 port() const { return server_->serverPort(); }
    // "http://127.0.0.1:<port>/" or its https form, followed by `path`.
    QUrl url(const QString& path = "/") const;

    void enqueue(Reply reply) { replies_.push_back(std::move(reply)); }
    void enqueue(std::initializer_list<Reply> replies);

    // Every request read, whole: head and body.
    const QList<QByteArray>& requests() const { return requests_; }
    int connections() const { return connections_; }

  private:
    struct Connection;
    void accept(QTcpSocket* socket);
    void read(const std::shared_ptr<Connection>& connection);
    void play(const std::shared_ptr<Connection>& connection, std::shared_ptr<Reply> reply, size_t step);

    std::unique_ptr<QTcpServer> server_;
    bool tls_ = false;
    std::deque<Reply> replies_;
    QList<QByteArray> requests_;
    int connections_ = 0;
};

} // namespace orvi::testing
