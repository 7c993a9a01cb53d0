#pragma once

#include "Orvi/Accounts/Identity/IdentityServiceError.h"
#include "Orvi/Accounts/Identity/IdentitySettings.h"
#include "OrviCore/Concurrency/CancellationToken.h"
#include "OrviCore/Json/Json.h"

#include <QCoroTask>

#include <expected>
#include <memory>

class QNetworkAccessManager;
class QNetworkRequest;

namespace orvi {

// A JSON object the identity service answered with (wrapped: coroutine results must not compare with
// nullptr).
struct IdentityAnswer {
    json::Value body;
};

// The identity service's public REST interface, spoken over HTTPS (plain HTTP to a loopback emulator):
// each call posts one JSON body and reads one JSON object back, or the service's error message as a
// code. Cookies are refused, redirects never followed, answers capped in size. Main thread.
class IdentityServiceClient {
  public:
    using Result = std::expected<IdentityAnswer, IdentityServiceError>;
    static constexpr qint64 largestAnswer = 256 * 1024;

    explicit IdentityServiceClient(IdentitySettings settings);
    ~IdentityServiceClient();

    // Posts `body` to the toolkit method `name` ("accounts:signUp").
    QCoro::Task<Result> call(std::string name, json::Value body, int version = 1);
    // Trades a refresh token for a new identity token and refresh token; a cancelled one is aborted
    // and fails as a network failure at once.
    QCoro::Task<Result> refresh(std::string refreshToken, CancellationToken cancellation);

    const IdentitySettings& settings() const { return settings_; }

  private:
    QCoro::Task<Result> send(QNetworkRequest request, QByteArray body, CancellationToken cancellation);

    IdentitySettings settings_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

} // namespace orvi
