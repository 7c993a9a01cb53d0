#pragma once

#include "Orvi/API/APIError.h"

#include <QCoroTask>
#include <QUrl>

#include <expected>
#include <memory>
#include <string>

class QNetworkAccessManager;

namespace orvi {

// Asks the backend to send the verification mail of a new account. Not through the API client: a
// session of its own that follows no redirect and keeps no cookie, so the identity token goes only to
// the endpoint itself.
class VerificationEmailSender {
  public:
    static constexpr int timeoutMillis = 40'000;

    // `apiBaseURL` is the environment's API base address, ending in a slash.
    explicit VerificationEmailSender(const QUrl& apiBaseURL);
    ~VerificationEmailSender();

    // True when the backend sent the mail, false when it sends no verification mails.
    QCoro::Task<std::expected<bool, APIError>> send(std::string idToken);

    const QUrl& endpoint() const { return endpoint_; }

  private:
    QUrl endpoint_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

} // namespace orvi
