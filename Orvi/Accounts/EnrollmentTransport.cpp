#include "Orvi/Accounts/EnrollmentTransport.h"

namespace orvi {

QCoro::Task<std::expected<api::EnrollmentResponseDTO, APIError>>
APIEnrollmentTransport::sendEnrollment(api::EnrollmentRequestDTO request, std::string idToken) {
    auto endpoint = Endpoint::enrollDevice(request, idToken);
    if (!endpoint) {
        co_return std::unexpected(endpoint.error());
    }
    // Every argument named: g++ 12 destroys a temporary argument of a coroutine call twice.
    Endpoint enrollment = *std::move(endpoint);
    CancellationToken uncancelled;
    co_return co_await client_->send<api::EnrollmentResponseDTO>(std::move(enrollment), std::move(uncancelled));
}

} // namespace orvi
