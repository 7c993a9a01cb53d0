#include "Orvi/Domain/DomainError.h"

#include "OrviCore/Support/Overloaded.h"

namespace orvi {

std::optional<DomainError> DomainError::make(const APIError& failure) {
    return std::visit(Overloaded{
                          [](const APIError::Service& service) -> std::optional<DomainError> {
                              return DomainError::service(service.status, service.code);
                          },
                          [](APIError::Offline) -> std::optional<DomainError> { return offline(); },
                          [](APIError::Malformed) -> std::optional<DomainError> { return malformed(); },
                          [](APIError::Cancelled) -> std::optional<DomainError> { return std::nullopt; },
                          [](APIError::SessionChanged) -> std::optional<DomainError> { return std::nullopt; },
                          [](APIError::Unknown) -> std::optional<DomainError> { return unknown(); },
                      },
                      failure.value);
}

} // namespace orvi
