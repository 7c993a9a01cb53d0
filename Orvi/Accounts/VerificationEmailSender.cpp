#include "Orvi/Accounts/VerificationEmailSender.h"

#include "OrviCore/Json/Json.h"

#include "Orvi/Accounts/RefusingCookieJar.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace orvi {

namespace {

constexpr qint64 largestErrorBody = 4096;

// The server's code in an error body {"error": {"code": "..."}} of at most 4096 bytes.
std::optional<std::string> errorCode(const QByteArray& body) {
    if (body.isEmpty() || body.size() > largestErrorBody) {
        return std::nullopt;
    }
    auto document = json::parse(std::string_view(body.constData(), static_cast<size_t>(body.size())));
    if (!document || !document->is_object()) {
        return std::nullopt;
    }
    const auto error = document->find("error");
    if (error == document->end() || !error->is_object()) {
        return std::nullopt;
    }
    const auto code = error->find("code");
    if (code == error->end() || !code->is_string()) {
        return std::nullopt;
    }
    return code->get<std::string>();
}

APIError transportError(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return APIError::cancelled();
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return APIError::offline();
    default:
        return APIError::unknown();
    }
}

} // namespace

VerificationEmailSender::VerificationEmailSender(const QUrl& apiBaseURL)
    : endpoint_(apiBaseURL.resolved(QUrl("api/v1/accounts/firebase/verification-email"))),
      network_(std::make_unique<QNetworkAccessManager>()) {
    network_->setCookieJar(new RefusingCookieJar(network_.get()));
}

VerificationEmailSender::~VerificationEmailSender() = default;

QCoro::Task<std::expected<bool, APIError>> VerificationEmailSender::send(std::string idToken) {
    QNetworkRequest request(endpoint_);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMillis);
    request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + idToken));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QPointer<QNetworkReply> reply = network_->post(request, QByteArray("{}"));
    // Only an error body's first bytes matter; a longer body has no code and is not read on.
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [&tooLarge, reply](qint64 received, qint64) {
                         if (received > largestErrorBody) {
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    co_await reply.get();
    if (!reply) {
        co_return std::unexpected(APIError::cancelled());
    }
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        co_return std::unexpected(transportError(reply->error()));
    }
    if (status.toInt() == 204) {
        co_return true;
    }
    const std::optional<std::string> code = tooLarge ? std::nullopt : errorCode(reply->readAll());
    if (status.toInt() == 503 && code == "EMAIL_NOT_CONFIGURED") {
        co_return false;
    }
    co_return std::unexpected(APIError::service(status.toInt(), code));
}

} // namespace orvi
