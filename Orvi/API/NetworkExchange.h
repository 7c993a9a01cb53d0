#pragma once

#include "Orvi/API/APIError.h"
#include "OrviCore/Concurrency/CancellationToken.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>

class QIODevice;
class QNetworkAccessManager;

namespace orvi {

// How long a transfer may stay silent, and how long it may take in all.
struct TransferTimeouts {
    std::chrono::milliseconds idle;
    std::chrono::milliseconds total;
};

// Where an answer's body goes, and how much of it may come.
class AnswerSink {
  public:
    virtual ~AnswerSink() = default;
    // The head of the final answer: false refuses the body as too large before any of it comes.
    virtual bool begin(int64_t status, qint64 announcedLength) = 0;
    // A piece of the body: false refuses it, and the body, as too large.
    virtual bool append(QByteArrayView piece) = 0;
};

// One HTTP exchange on a network manager of ours, redirects followed by our own rule. The manager
// refuses cookies, keeps no cache and never follows a redirect itself; this code counts the bytes,
// runs the timeouts and classifies every way the exchange can end; one whose manager goes ends
// cancelled. Main thread.
class NetworkExchange {
  public:
    struct Answer {
        int64_t status = 0;
        bool oversized = false; // the sink refused the body, which was dropped unread
    };
    using Result = std::expected<Answer, APIError>;

    struct Rules {
        // Credentials ("Authorization", "X-Device-Id") only ever go to this origin.
        QUrl origin;
        // Every address, the first and each redirect's, must be https with a host.
        bool httpsOnly = false;
        TransferTimeouts timeouts;
    };

    static constexpr int maxRedirects = 20;

    // Sends `request` with `verb` and the optional `body` (read from its start on every hop, its
    // length announced) and pours the final answer's body into `sink`.
    static QCoro::Task<Result> run(QNetworkAccessManager& network, QNetworkRequest request, QByteArray verb,
                                   QIODevice* body, AnswerSink& sink, Rules rules,
                                   CancellationToken cancellation);

    // Same scheme, host and effective port (443 for https, 80 for http), compared without case.
    static bool isSameOrigin(const QUrl& url, const QUrl& origin);

  private:
    struct Hop;
    static QCoro::Task<std::expected<Hop, APIError>> hop(QNetworkAccessManager& network,
                                                         const QNetworkRequest& request,
                                                         const QByteArray& verb, QIODevice* body,
                                                         AnswerSink& sink, const TransferTimeouts& timeouts,
                                                         const CancellationToken& cancellation);
};

} // namespace orvi
