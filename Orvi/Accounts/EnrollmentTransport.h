#pragma once

#include "Orvi/API/APIClient.h"
#include "Orvi/API/Bodies/AccountBodies.h"

#include <QCoroTask>

#include <expected>
#include <memory>
#include <string>

namespace orvi {

// Sends this installation's enrollment, authorised by the identity token alone.
class EnrollmentTransport {
  public:
    virtual ~EnrollmentTransport() = default;
    virtual QCoro::Task<std::expected<api::EnrollmentResponseDTO, APIError>>
    sendEnrollment(api::EnrollmentRequestDTO request, std::string idToken) = 0;
};

// The enrollment through the API client.
class APIEnrollmentTransport : public EnrollmentTransport {
  public:
    explicit APIEnrollmentTransport(std::shared_ptr<APIClient> client) : client_(std::move(client)) {}
    QCoro::Task<std::expected<api::EnrollmentResponseDTO, APIError>>
    sendEnrollment(api::EnrollmentRequestDTO request, std::string idToken) override;

  private:
    std::shared_ptr<APIClient> client_;
};

} // namespace orvi
