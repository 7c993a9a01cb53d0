#include "OrviPlatform/OAuth/LoopbackRedirectListener.h"

#include "OrviPlatform/Resources/Localization.h"

#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace orvi {

namespace {

// How long an answer may take to reach a browser that stopped reading.
constexpr int answerWriteMillis = 5'000;

bool isDigits(const QByteArray& text) {
    return !text.isEmpty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// An application/x-www-form-urlencoded text as fields (empty pairs skipped, as form readers do); none
// when a field has no name, is not UTF-8 or comes twice.
std::optional<OAuthFields> formFields(const QByteArray& encoded) {
    OAuthFields fields;
    for (const QByteArray& pair : encoded.split('&')) {
        if (pair.isEmpty()) {
            continue;
        }
        const qsizetype equals = pair.indexOf('=');
        QByteArray name = pair.left(equals < 0 ? pair.size() : equals);
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        QStringDecoder decodeName(QStringDecoder::Utf8);
        QStringDecoder decodeValue(QStringDecoder::Utf8);
        const QString decodedName = decodeName(QByteArray::fromPercentEncoding(name.replace('+', ' ')));
        const QString decodedValue = decodeValue(QByteArray::fromPercentEncoding(value.replace('+', ' ')));
        if (decodedName.isEmpty() || decodeName.hasError() || decodeValue.hasError() ||
            !fields.emplace(decodedName, decodedValue).second) {
            return std::nullopt;
        }
    }
    return fields;
}

} // namespace

LoopbackRedirectListener::LoopbackRedirectListener(QString state, Answer answer)
    : state_(std::move(state)), mode_(answer), server_(std::make_unique<QTcpServer>()) {
    connect(server_.get(), &QTcpServer::newConnection, this, &LoopbackRedirectListener::accept);
}

LoopbackRedirectListener::~LoopbackRedirectListener() = default;

bool LoopbackRedirectListener::listen() {
    server_->setMaxPendingConnections(mostConnections);
    return server_->listen(QHostAddress::LocalHost, 0);
}

QUrl LoopbackRedirectListener::redirectURI() const {
    return QUrl(QString("http://127.0.0.1:%1%2").arg(server_->serverPort()).arg(path));
}

void LoopbackRedirectListener::abandon() {
    finish(std::nullopt);
}

void LoopbackRedirectListener::accept() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        if (finished_ || received_.size() >= mostConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        received_.emplace(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (received_.erase(socket) > 0) {
                socket->deleteLater();
            }
        });
    }
}

std::optional<std::variant<OAuthFields, LoopbackRedirectListener::Refusal>>
LoopbackRedirectListener::examine(const QByteArray& bytes) const {
    const Refusal badRequest{400, "Bad Request"};
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        return bytes.size() > largestHead ? std::optional(Refusal{431, "Request Header Fields Too Large"})
                                          : std::nullopt;
    }
    if (headEnd > largestHead) {
        return Refusal{431, "Request Header Fields Too Large"};
    }
    const QList<QByteArray> lines = bytes.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.") || !requestLine[1].startsWith('/')) {
        return badRequest;
    }
    std::optional<qsizetype> length;
    QByteArray contentType;
    for (qsizetype at = 1; at < lines.size(); ++at) {
        const qsizetype colon = lines[at].indexOf(':');
        if (colon <= 0) {
            return badRequest;
        }
        const QByteArray name = lines[at].left(colon).trimmed().toLower();
        const QByteArray value = lines[at].mid(colon + 1).trimmed();
        if (name == "transfer-encoding") {
            return Refusal{501, "Not Implemented"};
        }
        if (name == "content-length") {
            if (length || !isDigits(value) || value.size() > 6 || value.toLongLong() > largestBody) {
                return Refusal{413, "Content Too Large"};
            }
            length = value.toLongLong();
        } else if (name == "content-type") {
            contentType = value.toLower();
        }
    }
    const QByteArray& method = requestLine[0];
    const QByteArray& target = requestLine[1];
    const qsizetype question = target.indexOf('?');
    if (target.left(question < 0 ? target.size() : question) != path) {
        return Refusal{404, "Not Found"};
    }
    const bool post = mode_ == Answer::formPost;
    if (method != (post ? "POST" : "GET")) {
        return Refusal{405, "Method Not Allowed"};
    }
    QByteArray encoded = question < 0 ? QByteArray() : target.mid(question + 1);
    if (post) {
        if (!length || !(contentType == "application/x-www-form-urlencoded" ||
                         contentType.startsWith("application/x-www-form-urlencoded;"))) {
            return badRequest;
        }
        if (bytes.size() - headEnd - 4 < *length) {
            return std::nullopt;
        }
        encoded = bytes.mid(headEnd + 4, *length);
    } else if (length.value_or(0) != 0) {
        return badRequest;
    }
    auto fields = formFields(encoded);
    const auto state = fields ? fields->find("state") : OAuthFields::iterator();
    if (!fields || state == fields->end() || state->second != state_) {
        return badRequest;
    }
    return *std::move(fields);
}

void LoopbackRedirectListener::read(QTcpSocket* socket) {
    auto buffered = received_.find(socket);
    if (buffered == received_.end() || finished_) {
        return;
    }
    buffered->second += socket->readAll();
    if (buffered->second.size() > largestHead + largestBody + 4) {
        respond(socket, 413, "Content Too Large");
        return;
    }
    auto outcome = examine(buffered->second);
    if (!outcome) {
        return;
    }
    if (auto* refusal = std::get_if<Refusal>(&*outcome)) {
        respond(socket, refusal->status, refusal->reason);
        return;
    }
    respond(socket, 200, "OK");
    finish(std::get<OAuthFields>(*std::move(outcome)));
}

void LoopbackRedirectListener::respond(QTcpSocket* socket, int status, const QByteArray& reason) {
    received_.erase(socket);
    const QByteArray body = status == 200
                                ? "<!doctype html><meta charset=\"utf-8\"><title>Orvi</title><p>" +
                                      localized("oauth_return_to_app").toHtmlEscaped().toUtf8() + "</p>\n"
                                : reason + "\n";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\n" +
                  "Content-Type: " + (status == 200 ? "text/html" : "text/plain") + "; charset=utf-8\r\n" +
                  "Content-Length: " + QByteArray::number(body.size()) + "\r\n" +
                  "Cache-Control: no-store\r\nReferrer-Policy: no-referrer\r\nConnection: close\r\n\r\n" +
                  body);
    // The socket goes its own way, so that the page reaches the browser even when the listener is gone.
    socket->disconnect(this);
    socket->setParent(nullptr);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(answerWriteMillis, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
}

void LoopbackRedirectListener::finish(std::optional<OAuthFields> answer) {
    if (finished_) {
        return;
    }
    finished_ = true;
    answer_ = std::move(answer);
    server_->close();
    for (auto& [socket, bytes] : std::exchange(received_, {})) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    Q_EMIT finished();
}

} // namespace orvi
