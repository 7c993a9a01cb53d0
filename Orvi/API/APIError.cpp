#include "Orvi/API/APIError.h"

#include "OrviCore/Support/Overloaded.h"

namespace orvi {

APIError APIError::make(QNetworkReply::NetworkError failure) {
    switch (failure) {
    case QNetworkReply::OperationCanceledError:
        return cancelled();
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return offline();
    case QNetworkReply::ProtocolFailure:
        return malformed();
    default:
        return unknown();
    }
}

std::optional<DomainError> domainErrorOf(const APIError& failure) {
    return std::visit(
        Overloaded{
            [](const APIError::Service& service) -> std::optional<DomainError> {
                return DomainError::service(service.status, service.code);
            },
            [](APIError::Offline) -> std::optional<DomainError> { return DomainError::offline(); },
            [](APIError::Malformed) -> std::optional<DomainError> { return DomainError::malformed(); },
            [](APIError::Cancelled) -> std::optional<DomainError> { return std::nullopt; },
            [](APIError::SessionChanged) -> std::optional<DomainError> { return std::nullopt; },
            [](APIError::Unknown) -> std::optional<DomainError> { return DomainError::unknown(); },
        },
        failure.value);
}

namespace api {

std::optional<std::string> errorCode(std::string_view body) {
    constexpr size_t largestErrorBody = 4096;
    if (body.empty() || body.size() > largestErrorBody) {
        return std::nullopt;
    }
    const auto document = json::parse(body);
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

} // namespace api

} // namespace orvi
