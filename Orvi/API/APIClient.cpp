#include "Orvi/API/APIClient.h"

// g++ 12 destroys a class-type temporary passed by value to a coroutine inside co_await twice, so
// every such argument here is a named value moved in.
namespace orvi {

Q_LOGGING_CATEGORY(apiLog, "app.orvi.api")

namespace {

constexpr int64_t unauthorized = 401;

bool isSuccess(int64_t status) {
    return status >= 200 && status <= 299;
}

void authorize(QNetworkRequest& request, const RequestGrant& grant) {
    request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + grant.token));
    request.setRawHeader("X-Device-Id", QByteArray::fromStdString(grant.deviceID));
}

// What a request waits on: cancelled by its caller or by the client's end, whichever comes first.
struct RequestCancellation {
    RequestCancellation(const CancellationToken& caller, const CancellationToken& client)
        : byCaller(caller.onCancel([token = token] { token.cancel(); })),
          byClient(client.onCancel([token = token] { token.cancel(); })) {}

    CancellationToken token;
    CancellationRegistration byCaller;
    CancellationRegistration byClient;
};

} // namespace

bool AnswerDecoding<DrawingIdeas>::decode(std::string_view text, DrawingIdeas& value) {
    auto ideas = DrawingIdeas::decode(text);
    if (ideas) {
        value = std::move(*ideas);
    }
    return ideas.has_value();
}

bool AnswerDecoding<DrawingVersions>::decode(std::string_view text, DrawingVersions& value) {
    const auto document = json::parse(text);
    if (!document) {
        return false;
    }
    auto versions = DrawingVersions::fromJson(*document);
    if (versions) {
        value = std::move(*versions);
    }
    return versions.has_value();
}

APIClient::APIClient(AppEnvironment environment, std::shared_ptr<RequestAuthorizer> authorizer,
                     Configuration configuration)
    : environment_(std::move(environment)), authorizer_(std::move(authorizer)),
      session_(configuration.authorities + NetworkSession::localAuthorities(environment_.id)),
      guard_(environment_.apiBaseURL, configuration.timeouts) {}

APIClient::~APIClient() = default;

QCoro::Task<std::expected<APIClient::Body, APIError>> APIClient::send(Endpoint endpoint,
                                                                      CancellationToken cancellation) {
    // Dot segments would be merged away by the URL and reach another resource.
    if (!endpoint.hasSendablePath()) {
        co_return std::unexpected(APIError::malformed());
    }
    // While the client goes, a caller that its last requests resume may ask again: nothing is sent.
    const auto held = requests_.hold();
    if (!held) {
        co_return std::unexpected(APIError::cancelled());
    }
    const RequestCancellation waits(cancellation, requests_.token());
    QNetworkRequest request = session_.request(endpoint.url(environment_.apiBaseURL));
    request.setRawHeader("Accept", "application/json");
    if (endpoint.body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    }
    if (std::holds_alternative<Endpoint::Protected>(endpoint.access)) {
        co_return co_await sendProtected(std::move(request), std::move(endpoint), waits.token);
    }
    if (const auto* enrollment = std::get_if<Endpoint::Enrollment>(&endpoint.access)) {
        request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + enrollment->idToken));
    }
    std::optional<QByteArray> body;
    if (endpoint.body) {
        body = QByteArray::fromStdString(*endpoint.body);
    }
    const auto answered = co_await answer(std::move(request), endpoint.method, std::move(body), waits.token);
    if (!answered) {
        co_return std::unexpected(answered.error());
    }
    co_return judge(*answered, endpoint);
}

QCoro::Task<std::expected<APIClient::Body, APIError>>
APIClient::sendProtected(QNetworkRequest request, Endpoint endpoint, CancellationToken cancellation) {
    if (!authorizer_) {
        co_return std::unexpected(APIError::service(unauthorized, "REAUTHENTICATION_REQUIRED"));
    }
    const auto start = ContinuousClock::now();
    const std::optional<QByteArray> body =
        endpoint.body ? std::optional(QByteArray::fromStdString(*endpoint.body)) : std::nullopt;
    std::optional<std::string> refused;
    for (;;) {
        const auto grant = co_await authorizer_->authorization(refused, start, cancellation);
        if (cancellation.isCancelled()) {
            co_return std::unexpected(APIError::cancelled());
        }
        if (!grant) {
            co_return std::unexpected(grant.error());
        }
        QNetworkRequest authorized = request;
        authorize(authorized, *grant);
        const auto answered = co_await answer(std::move(authorized), endpoint.method, body, cancellation);
        if (!answered) {
            co_return std::unexpected(answered.error());
        }
        // An answer meant for another session is nobody's.
        if (authorizer_->generation() != grant->generation) {
            co_return std::unexpected(APIError::sessionChanged());
        }
        if (answered->status == unauthorized && !refused) {
            refused = grant->token;
            continue;
        }
        if (answered->status == 403 &&
            (answered->code == "DEVICE_NOT_REGISTERED" || answered->code == "ACCOUNT_NOT_REGISTERED")) {
            authorizer_->deviceRejected(grant->generation);
        }
        co_return judge(*answered, endpoint);
    }
}

std::expected<APIClient::Body, APIError> APIClient::judge(const Answer& answer, const Endpoint& endpoint) {
    if (isSuccess(answer.status)) {
        return Body{answer.body};
    }
    const std::string segment(endpoint.loggedPath());
    qCInfo(apiLog, "%s %s answered %lld %s", rawValue(endpoint.method).data(), segment.c_str(),
           static_cast<long long>(answer.status), answer.code ? answer.code->c_str() : "-");
    return std::unexpected(APIError::service(answer.status, answer.code));
}

QCoro::Task<std::expected<APIClient::Answer, APIError>> APIClient::answer(QNetworkRequest request,
                                                                          Endpoint::Method method,
                                                                          std::optional<QByteArray> body,
                                                                          CancellationToken cancellation) {
    if (cancellation.isCancelled()) {
        co_return std::unexpected(APIError::cancelled());
    }
    QByteArray verb(rawValue(method).data(), rawValue(method).size());
    auto bounded = co_await guard_.read(session_.manager(), std::move(request), std::move(verb),
                                        std::move(body), std::move(cancellation));
    if (!bounded) {
        co_return std::unexpected(bounded.error());
    }
    if (isSuccess(bounded->status)) {
        if (!bounded->body) {
            co_return std::unexpected(APIError::malformed());
        }
        co_return Answer{bounded->status, std::move(*bounded->body), std::nullopt};
    }
    std::optional<std::string> code;
    if (bounded->body) {
        code = api::errorCode(std::string_view(bounded->body->constData(), bounded->body->size()));
    }
    co_return Answer{bounded->status, {}, std::move(code)};
}

QCoro::Task<std::expected<APIClient::SocketRequest, APIError>>
APIClient::socketRequest(Endpoint endpoint, std::optional<std::string> refusedToken,
                         CancellationToken cancellation) {
    if (!endpoint.hasSendablePath()) {
        co_return std::unexpected(APIError::malformed());
    }
    if (!authorizer_) {
        co_return std::unexpected(APIError::service(unauthorized, "REAUTHENTICATION_REQUIRED"));
    }
    const auto held = requests_.hold();
    if (!held) {
        co_return std::unexpected(APIError::cancelled());
    }
    const RequestCancellation waits(cancellation, requests_.token());
    const auto grant =
        co_await authorizer_->authorization(std::move(refusedToken), ContinuousClock::now(), waits.token);
    if (waits.token.isCancelled()) {
        co_return std::unexpected(APIError::cancelled());
    }
    if (!grant) {
        co_return std::unexpected(grant.error());
    }
    QUrl url = endpoint.url(environment_.apiBaseURL);
    url.setScheme(url.scheme().toLower() == "https" ? "wss" : "ws");
    if (!url.isValid()) {
        co_return std::unexpected(APIError::malformed());
    }
    QNetworkRequest request = session_.request(url);
    authorize(request, *grant);
    co_return SocketRequest{std::move(request), *grant};
}

void APIClient::logUndecodable(Endpoint::Method method, const std::string& segment) {
    qCCritical(apiLog, "Undecodable response for %s %s", rawValue(method).data(), segment.c_str());
}

} // namespace orvi
