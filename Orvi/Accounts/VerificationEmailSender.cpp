#include "Orvi/Accounts/VerificationEmailSender.h"

#include "OrviCore/Json/Json.h"

#include "Orvi/API/RefusingCookieJar.h"
#include "OrviPlatform/Network/ReplyEnd.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace orvi {

namespace {

constexpr qint64 largestErrorBody = 4096;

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
    co_await ReplyEnd(reply.get());
    if (!reply) {
        co_return std::unexpected(APIError::cancelled());
    }
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        co_return std::unexpected(APIError::make(reply->error()));
    }
    if (status.toInt() == 204) {
        co_return true;
    }
    const std::optional<std::string> code =
        tooLarge ? std::nullopt : api::errorCode(reply->readAll().toStdString());
    if (status.toInt() == 503 && code == "EMAIL_NOT_CONFIGURED") {
        co_return false;
    }
    co_return std::unexpected(APIError::service(status.toInt(), code));
}

} // namespace orvi
