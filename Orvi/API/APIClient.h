#pragma once

#include "Orvi/API/AppEnvironment.h"
#include "Orvi/API/Bodies/Body.h"
#include "Orvi/API/Endpoint.h"
#include "Orvi/API/NetworkSession.h"
#include "Orvi/API/OriginGuard.h"
#include "Orvi/API/RequestAuthorizer.h"
#include "OrviCore/Ideas/DrawingIdeas.h"
#include "OrviCore/Ideas/DrawingVersions.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QByteArray>
#include <QCoroTask>
#include <QLoggingCategory>
#include <QNetworkRequest>

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvi {

Q_DECLARE_LOGGING_CATEGORY(apiLog)

// How an answer's body becomes the record a caller names: a body's own reader, the drawing packs'
// readers, and an optional record for which the JSON literal null is none.
template <class T> struct AnswerDecoding;

template <api::ResponseBody T> struct AnswerDecoding<T> {
    static bool decode(std::string_view text, T& value) {
        auto body = api::decode<T>(text);
        if (body) {
            value = std::move(*body);
        }
        return body.has_value();
    }
};

template <> struct AnswerDecoding<DrawingIdeas> {
    static bool decode(std::string_view text, DrawingIdeas& value);
};

template <> struct AnswerDecoding<DrawingVersions> {
    static bool decode(std::string_view text, DrawingVersions& value);
};

template <class T> struct AnswerDecoding<std::optional<T>> {
    static bool decode(std::string_view text, std::optional<T>& value) {
        const auto document = json::parse(text);
        if (document && document->is_null()) {
            value.reset();
            return true;
        }
        T record{};
        if (!AnswerDecoding<T>::decode(text, record)) {
            return false;
        }
        value = std::move(record);
        return true;
    }
};

// The app's one door to the backend's API: an endpoint becomes an HTTPS request against the
// environment with the headers of its access kind, runs through the origin guard and comes back as
// its body or one APIError. A protected request is retried once after a 401 with a refreshed token,
// its answer is discarded once the session changed, and a refusal of the device or account is
// reported to the session. The client's end cancels every request still on its way and waits for
// them; none is sent once it has ended. Main thread.
class APIClient {
  public:
    struct Configuration {
        TransferTimeouts timeouts{std::chrono::seconds(20), std::chrono::seconds(60)};
        // Trusted beside the system's and, in the local environment, the development CA.
        QList<QSslCertificate> authorities;
    };

    // One exchange's outcome before it is judged.
    struct Answer {
        int64_t status = 0;
        QByteArray body; // of a 2xx answer; empty otherwise
        std::optional<std::string> code;
    };
    // A successful answer's body.
    struct Body {
        QByteArray bytes;
    };
    struct SocketRequest {
        QNetworkRequest request;
        RequestGrant grant;
    };

    // `authorizer` is absent only in the fixture runs: every protected request then fails unsent.
    APIClient(AppEnvironment environment, std::shared_ptr<RequestAuthorizer> authorizer,
              Configuration configuration = sessionConfiguration());

    ~APIClient();

    static Configuration sessionConfiguration() { return {}; }

    // False once the client has begun to go: work that reaches the client later, from another
    // thread's queue, checks it on the main thread first.
    TaskScope::Alive alive() const { return requests_.alive(); }

    const AppEnvironment& environment() const { return environment_; }

    QCoro::Task<std::expected<Body, APIError>> send(Endpoint endpoint, CancellationToken cancellation = {});

    // The answer decoded as `T`; a body that does not decode is logged and fails as malformed.
    template <class T>
    QCoro::Task<std::expected<T, APIError>> send(Endpoint endpoint, CancellationToken cancellation = {}) {
        const auto method = endpoint.method;
        const std::string segment(endpoint.loggedPath());
        auto body = co_await send(std::move(endpoint), std::move(cancellation));
        if (!body) {
            co_return std::unexpected(body.error());
        }
        T value{};
        if (!AnswerDecoding<T>::decode(std::string_view(body->bytes.constData(), body->bytes.size()),
                                       value)) {
            logUndecodable(method, segment);
            co_return std::unexpected(APIError::malformed());
        }
        co_return value;
    }

    // The authorised request that opens a live session's room: the endpoint's URL with "wss" for
    // an https base and "ws" otherwise, and the grant's two headers. Ends cancelled at once when
    // `cancellation` is.
    QCoro::Task<std::expected<SocketRequest, APIError>>
    socketRequest(Endpoint endpoint, std::optional<std::string> refusedToken, CancellationToken cancellation);

  private:
    QCoro::Task<std::expected<Answer, APIError>> answer(QNetworkRequest request, Endpoint::Method method,
                                                        std::optional<QByteArray> body,
                                                        CancellationToken cancellation);
    QCoro::Task<std::expected<Body, APIError>> sendProtected(QNetworkRequest request, Endpoint endpoint,
                                                             CancellationToken cancellation);
    static std::expected<Body, APIError> judge(const Answer& answer, const Endpoint& endpoint);
    static void logUndecodable(Endpoint::Method method, const std::string& segment);

    AppEnvironment environment_;
    std::shared_ptr<RequestAuthorizer> authorizer_;
    NetworkSession session_;
    OriginGuard guard_;
    // The requests on their way, each held while its caller awaits it.
    TaskScope requests_;
};

} // namespace orvi
