#include "OrviDevServer/Endpoints/Tokens.h"

#include "OrviCore/Support/SecureRandom.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <array>

namespace orvi::devserver {

std::string newToken() {
    std::array<std::byte, 32> bytes;
    SecureRandom::fill(bytes);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size())
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

std::string sha256Hex(std::string_view bytes) {
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

bool isSHA256Hex(std::string_view text) {
    return text.size() == 64 &&
           std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<HTTPResponse> refuseClosedLink(std::optional<int64_t> revokedAt, int64_t expiresAt,
                                             int64_t now) {
    if (revokedAt) {
        return HTTPResponse::error(410, "INVITATION_REVOKED", "the invitation was revoked");
    }
    if (expiresAt <= now) {
        return HTTPResponse::error(410, "INVITATION_EXPIRED", "the invitation has expired");
    }
    return std::nullopt;
}

HTTPResponse invalidInvitation() {
    return HTTPResponse::error(400, "INVALID_INVITATION", "the invitation is not known");
}

} // namespace orvi::devserver
