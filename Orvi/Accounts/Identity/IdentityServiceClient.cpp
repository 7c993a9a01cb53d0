#include "Orvi/Accounts/Identity/IdentityServiceClient.h"

#include "Orvi/API/RefusingCookieJar.h"
#include "OrviPlatform/Network/ReplyEnd.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

namespace orvi {

namespace {

constexpr int transferTimeoutMillis = 30'000;

IdentityServiceError unreadable() {
    return {.code = IdentityErrorCode::unreadableAnswer};
}

IdentityServiceClient::Result read(const QByteArray& bytes, int status) {
    auto document = json::parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (!document || !document->is_object()) {
        return std::unexpected(unreadable());
    }
    if (status >= 200 && status < 300) {
        return IdentityAnswer{std::move(*document)};
    }
    const json::Value& error = (*document)["error"];
    if (!error.is_object() || !error["message"].is_string()) {
        return std::unexpected(unreadable());
    }
    return std::unexpected(
        IdentityServiceError{.code = identityErrorCode(error["message"].get<std::string>())});
}

} // namespace

IdentityServiceClient::IdentityServiceClient(IdentitySettings settings)
    : settings_(std::move(settings)), network_(std::make_unique<QNetworkAccessManager>()) {
    network_->setCookieJar(new RefusingCookieJar(network_.get()));
}

IdentityServiceClient::~IdentityServiceClient() = default;

QCoro::Task<IdentityServiceClient::Result> IdentityServiceClient::call(std::string name, json::Value body,
                                                                       int version) {
    QNetworkRequest request(settings_.toolkit(name, version));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    auto text = json::dump(body);
    if (!text) {
        co_return std::unexpected(unreadable());
    }
    // Calls end with the transfer's time limit.
    CancellationToken uncancelled;
    co_return co_await send(std::move(request), QByteArray::fromStdString(*text), std::move(uncancelled));
}

QCoro::Task<IdentityServiceClient::Result> IdentityServiceClient::refresh(std::string refreshToken,
                                                                          CancellationToken cancellation) {
    QNetworkRequest request(settings_.secureToken());
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QUrlQuery form;
    form.addQueryItem("grant_type", "refresh_token");
    form.addQueryItem("refresh_token", QString::fromStdString(refreshToken));
    co_return co_await send(std::move(request), form.toString(QUrl::FullyEncoded).toUtf8(),
                            std::move(cancellation));
}

QCoro::Task<IdentityServiceClient::Result>
IdentityServiceClient::send(QNetworkRequest request, QByteArray body, CancellationToken cancellation) {
    if (cancellation.isCancelled()) {
        co_return std::unexpected(IdentityServiceError{.code = IdentityErrorCode::networkError});
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMillis);
    QPointer<QNetworkReply> reply = network_->post(request, body);
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [&tooLarge, reply](qint64 received, qint64) {
                         if (received > largestAnswer) {
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    // Queued, as a cancel may come inside another reply's signal.
    const CancellationRegistration registration = cancellation.onCancel([reply] {
        if (reply) {
            QMetaObject::invokeMethod(
                reply, [reply] { reply->abort(); }, Qt::QueuedConnection);
        }
    });
    co_await ReplyEnd(reply.get());
    if (!reply) {
        co_return std::unexpected(unreadable());
    }
    reply->deleteLater();
    if (tooLarge) {
        co_return std::unexpected(unreadable());
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        co_return std::unexpected(
            IdentityServiceError{.code = IdentityErrorCode::networkError,
                                 .underlyingDomain = "QNetworkReply",
                                 .underlyingCode = static_cast<int64_t>(reply->error())});
    }
    co_return read(reply->readAll(), status.toInt());
}

} // namespace orvi
