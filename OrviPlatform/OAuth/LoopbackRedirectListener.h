#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>

class QTcpServer;
class QTcpSocket;

namespace orvi {

// The fields of an authorisation answer, by name.
using OAuthFields = std::map<QString, QString>;

// The one-shot receiver of an authorisation answer: an HTTP listener on 127.0.0.1 at a port the system
// picks, which takes exactly one well-formed request to its path that carries the expected `state` (a
// GET with the answer in its query, or a form POST, whichever it was made for), shows the browser a
// short page and stops listening. Everything else (other paths or methods, a missing, repeated or wrong
// state, malformed or oversized requests) is refused, and it waits on. Main thread.
class LoopbackRedirectListener : public QObject {
    Q_OBJECT
  public:
    enum class Answer { query, formPost };
    static constexpr char path[] = "/callback";
    static constexpr qsizetype largestHead = 8 * 1024;
    static constexpr qsizetype largestBody = 64 * 1024;
    static constexpr int mostConnections = 16;

    LoopbackRedirectListener(QString state, Answer answer);
    ~LoopbackRedirectListener() override;

    bool listen();
    // "http://127.0.0.1:<port>/callback".
    QUrl redirectURI() const;

    bool isFinished() const { return finished_; }
    // The answer's fields once it came; none while waiting or when the wait was abandoned.
    const std::optional<OAuthFields>& answer() const { return answer_; }
    // Stops waiting without an answer.
    void abandon();

  Q_SIGNALS:
    // Once: the answer came, or the wait was abandoned.
    void finished();

  private:
    struct Refusal {
        int status;
        QByteArray reason;
    };
    // The request's fields when `bytes` hold a whole acceptable request, a refusal when they cannot
    // become one, none while more bytes may make it whole.
    std::optional<std::variant<OAuthFields, Refusal>> examine(const QByteArray& bytes) const;
    void accept();
    void read(QTcpSocket* socket);
    // Answers and closes the connection; the answer outlives the listener until it is written.
    void respond(QTcpSocket* socket, int status, const QByteArray& reason);
    void finish(std::optional<OAuthFields> answer);

    QString state_;
    Answer mode_;
    std::unique_ptr<QTcpServer> server_;
    std::unordered_map<QTcpSocket*, QByteArray> received_;
    std::optional<OAuthFields> answer_;
    bool finished_ = false;
};

} // namespace orvi
