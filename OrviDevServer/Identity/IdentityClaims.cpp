#include "OrviDevServer/Identity/IdentityClaims.h"

#include "OrviCore/Json/Json.h"

#include <QByteArray>

namespace orvi::devserver {

namespace {

std::optional<json::Value> tokenPart(std::string_view part) {
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray(part.data(), static_cast<qsizetype>(part.size())),
                                       QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                                           QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    const QByteArray& bytes = *decoded;
    auto document = json::parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (!document || !document->is_object()) {
        return std::nullopt;
    }
    return std::move(*document);
}

std::optional<std::string> text(const json::Value& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

std::optional<int64_t> seconds(const json::Value& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) {
        return std::nullopt;
    }
    return found->get<int64_t>();
}

} // namespace

std::optional<IdentityClaims> IdentityClaims::verify(std::string_view token, std::string_view projectId,
                                                     int64_t nowSeconds) {
    constexpr size_t longestToken = 8192;
    constexpr size_t longestSubject = 128;
    const auto firstDot = token.find('.');
    const auto secondDot = firstDot == std::string_view::npos ? firstDot : token.find('.', firstDot + 1);
    // The emulator's tokens are unsigned: the signature part is empty.
    if (token.size() > longestToken || secondDot == std::string_view::npos || secondDot + 1 != token.size()) {
        return std::nullopt;
    }
    const auto header = tokenPart(token.substr(0, firstDot));
    const auto payload = tokenPart(token.substr(firstDot + 1, secondDot - firstDot - 1));
    if (!header || !payload || text(*header, "alg") != "none") {
        return std::nullopt;
    }
    const auto issuer = text(*payload, "iss");
    const auto audience = text(*payload, "aud");
    const auto expiry = seconds(*payload, "exp");
    const auto issued = seconds(*payload, "iat");
    auto subject = text(*payload, "sub");
    if (issuer != "https://securetoken.google.com/" + std::string(projectId) || audience != projectId ||
        !expiry || *expiry <= nowSeconds || !issued || *issued > nowSeconds || !subject || subject->empty() ||
        subject->size() > longestSubject) {
        return std::nullopt;
    }
    IdentityClaims claims{
        .subject = std::move(*subject), .email = text(*payload, "email"), .name = text(*payload, "name")};
    const auto verified = payload->find("email_verified");
    claims.emailVerified = verified != payload->end() && verified->is_boolean() && verified->get<bool>();
    const auto firebase = payload->find("firebase");
    if (firebase != payload->end() && firebase->is_object()) {
        claims.signInProvider = text(*firebase, "sign_in_provider").value_or("");
    }
    return claims;
}

} // namespace orvi::devserver
