#pragma once

#include "Orvi/API/Bodies/Body.h"
#include "Orvi/API/Bodies/HeaderFields.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Storing a picture: announce it, PUT its bytes to the address handed out, register it; and the
// address a stored picture is read from.
namespace orvi::api {

struct CreateUploadRequestDTO {
    static constexpr bool requestOnly = true;
    std::string mimeType{};
    int64_t size = 0;
    int64_t width = 0;
    int64_t height = 0;
    std::string sha256{}; // lower-case hexadecimal
    // True for a note background that is a paper rather than a photo; never written as false.
    std::optional<bool> isPaper{};

    // The content type named by a picture's first twelve bytes: WebP, JPEG or PNG by their
    // signatures, and JPEG for anything else.
    static std::string_view mimeTypeOf(std::span<const uint8_t> bytes);

    friend bool operator==(const CreateUploadRequestDTO&, const CreateUploadRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("mimeType", self.mimeType);
        visit("size", self.size);
        visit("width", self.width);
        visit("height", self.height);
        visit("sha256", self.sha256);
        visit("isPaper", self.isPaper);
    }
};

struct CreateUploadResponseDTO {
    std::string mediaId{};
    std::string uploadUrl{};
    // Set on the PUT after "Content-Type", so an entry for it replaces the announced type.
    HeaderFields uploadHeaders{};
    int64_t expiresAt = 0;
    std::string uploadToken{};

    friend bool operator==(const CreateUploadResponseDTO&, const CreateUploadResponseDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("mediaId", self.mediaId);
        visit("uploadUrl", self.uploadUrl);
        visit("uploadHeaders", self.uploadHeaders, {});
        visit("expiresAt", self.expiresAt);
        visit("uploadToken", self.uploadToken);
    }
};

struct RegisterMediaRequestDTO {
    static constexpr bool requestOnly = true;
    std::string uploadToken{};

    friend bool operator==(const RegisterMediaRequestDTO&, const RegisterMediaRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("uploadToken", self.uploadToken);
    }
};

struct MediaObjectDTO {
    std::string mediaId{};
    std::string ownerUserId{};
    std::string mediaType{};
    std::string mimeType{};
    int64_t size = 0;
    int64_t width = 0;
    int64_t height = 0;
    std::string sha256{};
    int64_t createdAt = 0;

    friend bool operator==(const MediaObjectDTO&, const MediaObjectDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("mediaId", self.mediaId);
        visit("ownerUserId", self.ownerUserId);
        visit("mediaType", self.mediaType);
        visit("mimeType", self.mimeType);
        visit("size", self.size);
        visit("width", self.width);
        visit("height", self.height);
        visit("sha256", self.sha256);
        visit("createdAt", self.createdAt);
    }
};

struct MediaDownloadDTO {
    std::string mediaId{};
    std::string url{};
    int64_t expiresAt = 0;
    std::string sha256{}; // the digest the downloaded bytes must have
    std::string mimeType{};
    int64_t size = 0;

    friend bool operator==(const MediaDownloadDTO&, const MediaDownloadDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("mediaId", self.mediaId);
        visit("url", self.url);
        visit("expiresAt", self.expiresAt);
        visit("sha256", self.sha256);
        visit("mimeType", self.mimeType);
        visit("size", self.size);
    }
};

} // namespace orvi::api
