#include "Orvi/API/APIError.h"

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
