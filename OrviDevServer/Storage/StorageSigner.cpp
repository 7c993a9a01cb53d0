#include "OrviDevServer/Storage/StorageSigner.h"

#include "OrviCore/Support/SecureRandom.h"

#include <QByteArray>
#include <QUrl>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <charconv>

namespace orvi::devserver {

namespace {

std::string escaped(const std::string& text) {
    return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
}

} // namespace

StorageSigner::StorageSigner() {
    SecureRandom::fill(std::as_writable_bytes(std::span(key_)));
}

std::string StorageSigner::signature(const StorageGrant& grant) const {
    // One field a line: none of them holds a line break (keys, types and digests are checked).
    const std::string text = grant.method + "\n" + grant.objectKey + "\n" + std::to_string(grant.expiresAt) +
                             "\n" + grant.contentType.value_or("") + "\n" +
                             (grant.length ? std::to_string(*grant.length) : "") + "\n" +
                             grant.sha256.value_or("");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length);
    return QByteArray(reinterpret_cast<const char*>(digest), length).toHex().toStdString();
}

std::string StorageSigner::address(const std::string& base, const StorageGrant& grant) const {
    std::string url = base + "objects/" + grant.objectKey + "?expires=" + std::to_string(grant.expiresAt);
    if (grant.contentType) {
        url += "&type=" + escaped(*grant.contentType);
    }
    if (grant.length) {
        url += "&length=" + std::to_string(*grant.length);
    }
    if (grant.sha256) {
        url += "&sha256=" + *grant.sha256;
    }
    return url + "&signature=" + signature(grant);
}

std::optional<StorageGrant> StorageSigner::verify(const HTTPRequest& request) const {
    if (request.path.size() < 2 || request.path.front() != "objects") {
        return std::nullopt;
    }
    StorageGrant grant{.method = request.method};
    for (size_t index = 1; index < request.path.size(); ++index) {
        grant.objectKey += (index > 1 ? "/" : "") + request.path[index];
    }
    const auto number = [](std::optional<std::string_view> text) -> std::optional<int64_t> {
        int64_t value = 0;
        if (!text || std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc()) {
            return std::nullopt;
        }
        return value;
    };
    const auto expires = number(request.queryValue("expires"));
    const auto given = request.queryValue("signature");
    if (!expires || !given) {
        return std::nullopt;
    }
    grant.expiresAt = *expires;
    if (const auto type = request.queryValue("type")) {
        grant.contentType = std::string(*type);
    }
    if (request.queryValue("length")) {
        grant.length = number(request.queryValue("length"));
        if (!grant.length) {
            return std::nullopt;
        }
    }
    if (const auto digest = request.queryValue("sha256")) {
        grant.sha256 = std::string(*digest);
    }
    const auto expected = signature(grant);
    if (given->size() != expected.size() ||
        CRYPTO_memcmp(given->data(), expected.data(), expected.size()) != 0) {
        return std::nullopt;
    }
    return grant;
}

} // namespace orvi::devserver
