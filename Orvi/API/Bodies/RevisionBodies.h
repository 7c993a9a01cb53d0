#pragma once

#include "Orvi/API/Bodies/Body.h"
#include "Orvi/API/Bodies/CommentBodies.h"
#include "Orvi/API/Bodies/HeaderFields.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Sending and reading revisions. A revision travels as named parts: "delta", "overlay",
// "composite", and "sticker-" with the index of each picture sticker, counting from 0.
namespace orvi::api {

// One part announced for upload. Only a WebP sticker names its type.
struct RevisionPartRequestDTO {
    static constexpr bool requestOnly = true;
    int64_t size = 0;
    std::string sha256{};
    std::optional<std::string> mimeType{};

    friend bool operator==(const RevisionPartRequestDTO&, const RevisionPartRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("size", self.size);
        visit("sha256", self.sha256);
        visit("mimeType", self.mimeType);
    }
};

struct AuthorizeRevisionRequestDTO {
    static constexpr bool requestOnly = true;
    RevisionPartRequestDTO delta{};
    RevisionPartRequestDTO overlay{};
    RevisionPartRequestDTO composite{};
    // The element at index i announces the part "sticker-i".
    std::vector<RevisionPartRequestDTO> stickers{};

    friend bool operator==(const AuthorizeRevisionRequestDTO&, const AuthorizeRevisionRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("delta", self.delta);
        visit("overlay", self.overlay);
        visit("composite", self.composite);
        visit.omitWhenEmpty("stickers", self.stickers);
    }
};

// One pre-signed upload. The header named "content-type" in any case gives the upload's type.
struct RevisionUploadDTO {
    std::string url{};
    HeaderFields headers{};
    int64_t expiresAt = 0;

    friend bool operator==(const RevisionUploadDTO&, const RevisionUploadDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("url", self.url);
        visit("headers", self.headers, {});
        visit("expiresAt", self.expiresAt);
    }
};

struct AuthorizeRevisionResponseDTO {
    std::string revisionId{};
    std::map<std::string, RevisionUploadDTO> uploads{}; // by part name
    std::string uploadToken{};

    friend bool operator==(const AuthorizeRevisionResponseDTO&,
                           const AuthorizeRevisionResponseDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("revisionId", self.revisionId);
        visit("uploads", self.uploads);
        visit("uploadToken", self.uploadToken);
    }
};

struct AppendRevisionRequestDTO {
    static constexpr bool requestOnly = true;
    std::string uploadToken{};
    int64_t baseSequence = 0;
    std::string contentHash{}; // the delta part's digest
    int64_t formatVersion = 0;
    std::optional<std::string> liveSessionId{};
    std::optional<std::string> roomId{};
    std::optional<std::vector<std::string>> contributorUserIds{};
    std::optional<std::vector<CommentInputDTO>> comments{};

    // The distinct non-empty author identifiers of a revision's marks, in the order they first
    // appear; none when no mark has one.
    static std::optional<std::vector<std::string>>
    contributorsOf(const std::vector<std::string_view>& authors);

    friend bool operator==(const AppendRevisionRequestDTO&, const AppendRevisionRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("uploadToken", self.uploadToken);
        visit("baseSequence", self.baseSequence);
        visit("contentHash", self.contentHash);
        visit("formatVersion", self.formatVersion);
        visit("liveSessionId", self.liveSessionId);
        visit("roomId", self.roomId);
        visit("contributorUserIds", self.contributorUserIds);
        visit("comments", self.comments);
    }
};

struct RevisionDTO {
    std::string revisionId{};
    std::string noteId{};
    int64_t sequence = 0;
    int64_t baseSequence = 0;
    std::string authorUserId{};
    std::string authorDeviceId{};
    std::optional<std::string> liveSessionId{};
    std::optional<std::string> roomId{};
    std::string contentHash{};
    int64_t stickerCount = 0;
    int64_t createdAt = 0;
    std::optional<std::vector<std::string>> acceptedCommentIds{};

    friend bool operator==(const RevisionDTO&, const RevisionDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("revisionId", self.revisionId);
        visit("noteId", self.noteId);
        visit("sequence", self.sequence);
        visit("baseSequence", self.baseSequence);
        visit("authorUserId", self.authorUserId);
        visit("authorDeviceId", self.authorDeviceId);
        visit("liveSessionId", self.liveSessionId);
        visit("roomId", self.roomId);
        visit("contentHash", self.contentHash);
        visit("stickerCount", self.stickerCount, 0);
        visit("createdAt", self.createdAt);
        visit("acceptedCommentIds", self.acceptedCommentIds);
    }
};

struct RevisionListDTO {
    std::string noteId{};
    int64_t currentSequence = 0;
    std::vector<RevisionDTO> revisions{}; // in any order

    friend bool operator==(const RevisionListDTO&, const RevisionListDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("noteId", self.noteId);
        visit("currentSequence", self.currentSequence);
        visit("revisions", self.revisions, {});
    }
};

struct RevisionCompatibilityDTO {
    std::string conversationId{};
    int64_t minimumRevisionFormatVersion = 0;

    friend bool operator==(const RevisionCompatibilityDTO&, const RevisionCompatibilityDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("conversationId", self.conversationId);
        visit("minimumRevisionFormatVersion", self.minimumRevisionFormatVersion);
    }
};

struct RevisionDownloadPartDTO {
    std::string url{};
    int64_t expiresAt = 0;

    friend bool operator==(const RevisionDownloadPartDTO&, const RevisionDownloadPartDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("url", self.url);
        visit("expiresAt", self.expiresAt);
    }
};

struct RevisionDownloadDTO {
    std::string revisionId{};
    int64_t sequence = 0;
    std::string contentHash{};
    std::map<std::string, RevisionDownloadPartDTO> downloads{}; // by part name

    friend bool operator==(const RevisionDownloadDTO&, const RevisionDownloadDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("revisionId", self.revisionId);
        visit("sequence", self.sequence);
        visit("contentHash", self.contentHash);
        visit("downloads", self.downloads);
    }
};

} // namespace orvi::api
