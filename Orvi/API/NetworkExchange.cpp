#include "Orvi/API/NetworkExchange.h"

#include "OrviPlatform/Network/ReplyEnd.h"

#include <QCoroTimer>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <optional>

namespace orvi {

namespace {

// Qt's own buffer for a reply stays this small: the sink takes the bytes as they come, and a
// quarter of a MiB keeps Qt's network thread from waiting on every piece.
constexpr qint64 readBufferBytes = 262144;

bool isRedirect(int64_t status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Failures of the connection itself rather than answers that came with a status.
bool isTransportFailure(QNetworkReply::NetworkError error) {
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolFailure;
}

std::optional<int> effectivePort(const QUrl& url) {
    if (url.port() != -1) {
        return url.port();
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == "https") {
        return 443;
    }
    if (scheme == "http") {
        return 80;
    }
    return std::nullopt;
}

bool isHTTPS(const QUrl& url) {
    return url.isValid() && url.scheme() == "https" && !url.host().isEmpty();
}

} // namespace

struct NetworkExchange::Hop {
    int64_t status = 0;
    bool oversized = false;
    QByteArray location; // of a redirect
};

bool NetworkExchange::isSameOrigin(const QUrl& url, const QUrl& origin) {
    return url.isValid() && url.scheme().toLower() == origin.scheme().toLower() &&
           url.host(QUrl::FullyEncoded).toLower() == origin.host(QUrl::FullyEncoded).toLower() &&
           effectivePort(url) == effectivePort(origin);
}

QCoro::Task<NetworkExchange::Result> NetworkExchange::run(QNetworkAccessManager& network,
                                                          QNetworkRequest request, QByteArray verb,
                                                          QIODevice* body, AnswerSink& sink, Rules rules,
                                                          CancellationToken cancellation) {
    // Compressed bodies would make the announced length another than the one counted, and their
    // inflating has no bound.
    request.setRawHeader("Accept-Encoding", "identity");
    const QPointer<QNetworkAccessManager> manager(&network);
    for (int redirects = 0;; ++redirects) {
        // A manager may go between two hops, with the API client that owns it.
        if (!manager) {
            co_return std::unexpected(APIError::cancelled());
        }
        const QUrl url = request.url();
        // Qt reads other schemes (file:, data:) too, whose answers are not HTTP.
        const QString scheme = url.scheme().toLower();
        if ((rules.httpsOnly && !isHTTPS(url)) || (scheme != "https" && scheme != "http")) {
            co_return std::unexpected(APIError::malformed());
        }
        auto hop =
            co_await NetworkExchange::hop(network, request, verb, body, sink, rules.timeouts, cancellation);
        if (!hop) {
            co_return std::unexpected(hop.error());
        }
        if (!isRedirect(hop->status) || hop->location.isEmpty()) {
            co_return Answer{hop->status, hop->oversized};
        }
        const QUrl next = url.resolved(QUrl::fromEncoded(hop->location));
        const QString nextScheme = next.scheme().toLower();
        // A redirect we will not follow ends the exchange: too many, off the web, down to plain
        // http, or a body sent on to another origin.
        if (redirects == maxRedirects || (nextScheme != "https" && nextScheme != "http") ||
            next.host().isEmpty() || (scheme == "https" && nextScheme == "http")) {
            co_return std::unexpected(APIError::unknown());
        }
        const bool keepsMethod = hop->status == 307 || hop->status == 308;
        if (keepsMethod && body != nullptr && !isSameOrigin(next, rules.origin)) {
            co_return std::unexpected(APIError::unknown());
        }
        if (hop->status == 303 || (!keepsMethod && verb == "POST")) {
            verb = "GET";
            body = nullptr;
            request.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
            request.setHeader(QNetworkRequest::ContentLengthHeader, QVariant());
        }
        if (!isSameOrigin(next, rules.origin)) {
            request.setRawHeader("Authorization", QByteArray());
            request.setRawHeader("X-Device-Id", QByteArray());
        }
        request.setUrl(next);
    }
}

QCoro::Task<std::expected<NetworkExchange::Hop, APIError>>
NetworkExchange::hop(QNetworkAccessManager& network, const QNetworkRequest& request, const QByteArray& verb,
                     QIODevice* body, AnswerSink& sink, const TransferTimeouts& timeouts,
                     const CancellationToken& cancellation) {
    // Nothing is sent for a caller that has given up: an abort reaches the reply only through the
    // event queue, after Qt's network thread may have sent the request.
    if (cancellation.isCancelled()) {
        co_return std::unexpected(APIError::cancelled());
    }
    QNetworkRequest sent = request;
    if (body != nullptr) {
        body->seek(0);
        sent.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    }
    QPointer<QNetworkReply> reply = network.sendCustomRequest(sent, verb, body);
    reply->setReadBufferSize(readBufferBytes);

    // Every abort is ours, so each has a flag saying what it stands for. Aborts are queued: one
    // made inside the reply's own signal would end the reply, and this coroutine, under its feet.
    struct Flags {
        bool cancelled = false, timedOut = false, oversized = false, redirected = false, ended = false;
        std::optional<int64_t> status;
        qint64 announced = -1;
        qint64 received = 0;
        QByteArray location;
    };
    auto flags = std::make_shared<Flags>();
    QNetworkReply* raw = reply.get();
    const auto abortLater = [raw, flags](bool Flags::*reason) {
        if (!flags->ended) {
            (*flags).*reason = true;
            flags->ended = true;
            QMetaObject::invokeMethod(
                raw, [raw] { raw->abort(); }, Qt::QueuedConnection);
        }
    };

    auto* idle = new QTimer(raw);
    idle->setSingleShot(true);
    idle->setInterval(timeouts.idle);
    auto* total = new QTimer(raw);
    total->setSingleShot(true);
    total->setInterval(timeouts.total);
    const auto timeOut = [abortLater] { abortLater(&Flags::timedOut); };
    QObject::connect(idle, &QTimer::timeout, raw, timeOut);
    QObject::connect(total, &QTimer::timeout, raw, timeOut);
    const auto stirred = [idle] { idle->start(); };
    QObject::connect(raw, &QNetworkReply::uploadProgress, raw, stirred);

    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, flags, &sink, abortLater, idle] {
        idle->start();
        const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (flags->ended || !status.isValid() || flags->status) {
            return;
        }
        flags->status = status.toLongLong();
        if (isRedirect(*flags->status) && raw->hasRawHeader("Location")) {
            flags->location = raw->rawHeader("Location");
            abortLater(&Flags::redirected);
            return;
        }
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        flags->announced = length.isValid() ? length.toLongLong() : -1;
        if (!sink.begin(*flags->status, flags->announced)) {
            abortLater(&Flags::oversized);
        }
    });
    const auto take = [raw, flags, &sink, abortLater] {
        const QByteArray piece = raw->readAll();
        if (flags->ended || !flags->status || piece.isEmpty()) {
            return;
        }
        flags->received += piece.size();
        if (!sink.append(piece)) {
            abortLater(&Flags::oversized);
        }
    };
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [take, idle] {
        idle->start();
        take();
    });

    // Registered once the reply exists: a token already cancelled aborts it at once.
    const CancellationRegistration registration =
        cancellation.onCancel([abortLater] { abortLater(&Flags::cancelled); });
    idle->start();
    total->start();
    co_await ReplyEnd(reply.get());
    if (!reply) {
        co_return std::unexpected(APIError::cancelled());
    }
    const QNetworkReply::NetworkError error = reply->error();
    const bool aborted = error == QNetworkReply::OperationCanceledError;
    if (!aborted) {
        take(); // anything left unread by the last readyRead
    }
    const bool ended = flags->ended;
    flags->ended = true;
    // Out of the reply's finished signal, then the reply goes before the caller may drop the body
    // it reads from or the manager.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    delete reply.get();

    if (flags->redirected) {
        co_return Hop{*flags->status, false, flags->location};
    }
    if (flags->oversized && flags->status) {
        co_return Hop{*flags->status, true, {}};
    }
    if (aborted && ended) {
        co_return std::unexpected(flags->cancelled ? APIError::cancelled() : APIError::offline());
    }
    if (flags->status && !isTransportFailure(error)) {
        // A body cut short of its announced length is a broken connection, however it ended.
        if (flags->announced >= 0 && flags->received != flags->announced) {
            co_return std::unexpected(APIError::offline());
        }
        co_return Hop{*flags->status, false, {}};
    }
    if (aborted) {
        // Qt aborts on its own too (its transfer timeout): the network failed, nobody cancelled.
        co_return std::unexpected(APIError::offline());
    }
    if (error != QNetworkReply::NoError) {
        co_return std::unexpected(APIError::make(error));
    }
    // Finished without a status: not HTTP.
    co_return std::unexpected(APIError::malformed());
}

} // namespace orvi
