#pragma once

#include "OrviDevServer/HTTP/HTTPRequest.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace orvi::devserver {

// No address is signed for a larger upload, so the storage port reads no longer body.
inline constexpr int64_t largestUpload = 8 * 1024 * 1024;

// What one pre-signed storage address allows: a method on one object until an instant, and for an
// upload exactly one content type, length and digest.
struct StorageGrant {
    std::string method; // "GET" or "PUT"
    std::string objectKey;
    int64_t expiresAt = 0;
    std::optional<std::string> contentType;
    std::optional<int64_t> length;
    std::optional<std::string> sha256;

    friend bool operator==(const StorageGrant&, const StorageGrant&) = default;
};

// Signs storage addresses with a key of this run (HMAC-SHA256), so an address is good only as
// handed out and only while the server that made it runs.
class StorageSigner {
  public:
    StorageSigner();

    // The address below `base` ("https://127.0.0.1:<port>/") that carries the grant.
    std::string address(const std::string& base, const StorageGrant& grant) const;
    // The grant a request's address carries; none when it carries none or its signature is not ours.
    // The expiry is the caller's to judge.
    std::optional<StorageGrant> verify(const HTTPRequest& request) const;

  private:
    std::string signature(const StorageGrant& grant) const;

    std::array<unsigned char, 32> key_;
};

} // namespace orvi::devserver
