#include "Orvi/API/Bodies/MediaBodies.h"
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviDevServer/Endpoints/Endpoints.h"
#include "OrviDevServer/Endpoints/Rows.h"
#include "OrviDevServer/Endpoints/Tokens.h"
#include "OrviDevServer/ServerContext.h"

// Media objects: an upload is asked for, PUT to its pre-signed address, then registered.
namespace orvi::devserver {

namespace {

constexpr int64_t largestSide = 16384;

bool isPictureType(std::string_view type) {
    return type == "image/webp" || type == "image/jpeg" || type == "image/png";
}

// What an upload said its picture is.
struct Declaration {
    std::string mimeType;
    int64_t width = 0;
    int64_t height = 0;

    // Whether the object's own bytes are a picture of this type and size, so that nothing else is
    // served to others under the type. A picture turned by its stored orientation may be declared as
    // it shows.
    bool describes(std::string_view bytes) const {
        const auto header =
            ImageDecoder::header(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        if (!header || MediaPolicy::rawValue(header->kind) != mimeType) {
            return false;
        }
        const bool stored = header->width == width && header->height == height;
        const bool turned = header->turnsSideways() && header->width == height && header->height == width;
        return stored || turned;
    }
};

HTTPResponse createUpload(Call& call) {
    auto body = requestBody<api::CreateUploadRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    if (!isPictureType(body->mimeType) || body->size < 1 || body->size > largestUpload || body->width < 1 ||
        body->width > largestSide || body->height < 1 || body->height > largestSide ||
        !isSHA256Hex(body->sha256)) {
        return validationError("a picture is WebP, JPEG or PNG, of 1 byte to 8 MiB, with its SHA-256");
    }
    const int64_t now = call.server->clock.now();
    const auto expiresAt = now + uploadLifetime;
    const auto mediaId = newIdentifier();
    const auto token = newToken();
    if (!call.server->database.run(
            "INSERT INTO media (media_id, owner_user_id, media_type, mime_type, size, width, height, sha256, "
            "created_at, upload_token_digest, upload_expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            mediaId, call.caller.userId, std::string(body->isPaper.value_or(false) ? "PAPER" : "IMAGE"),
            body->mimeType, body->size, body->width, body->height, body->sha256, now, sha256Hex(token),
            expiresAt)) {
        return databaseFailure();
    }
    const StorageGrant grant{.method = "PUT",
                             .objectKey = "media/" + mediaId,
                             .expiresAt = expiresAt,
                             .contentType = body->mimeType,
                             .length = body->size,
                             .sha256 = body->sha256};
    return answer(api::CreateUploadResponseDTO{.mediaId = mediaId,
                                               .uploadUrl = call.server->storage.address(
                                                   call.server->storageBase, grant),
                                               .expiresAt = expiresAt,
                                               .uploadToken = token},
                  201);
}

HTTPResponse registerMedia(Call& call) {
    auto body = requestBody<api::RegisterMediaRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    auto& database = call.server->database;
    struct Upload {
        std::string mediaId;
        int64_t expiresAt;
        Declaration declared;
    };
    auto found =
        firstRow(database.query("SELECT media_id, upload_expires_at, mime_type, width, height FROM media "
                                "WHERE upload_token_digest = ? AND owner_user_id = ?",
                                sha256Hex(body->uploadToken), call.caller.userId),
                 [](const SQLiteStatement& row) {
                     return Upload{row.text(0).value_or(""), row.integer(1).value_or(0),
                                   Declaration{row.text(2).value_or(""), row.integer(3).value_or(0),
                                               row.integer(4).value_or(0)}};
                 });
    if (!found) {
        return databaseFailure();
    }
    // An upload token is spent once; an unknown or spent one is refused alike.
    if (!*found || (*found)->expiresAt <= call.server->clock.now()) {
        return refusal(400, "INVALID_UPLOAD_TOKEN", "the upload token is unknown, spent or expired");
    }
    const auto& [mediaId, expiresAt, declared] = **found;
    const auto bytes = call.server->objects.read("media/" + mediaId);
    if (!bytes) {
        return refusal(409, "UPLOAD_INCOMPLETE", "the object has not arrived");
    }
    if (!declared.describes(*bytes)) {
        return refusal(400, "MEDIA_MISMATCH", "the object is not the picture its upload declared");
    }
    if (!database.run("UPDATE media SET registered = 1, upload_token_digest = NULL WHERE media_id = ?",
                      mediaId)) {
        return databaseFailure();
    }
    auto media = findMedia(database, mediaId);
    if (!media || !*media) {
        return databaseFailure();
    }
    return answer(**media, 201);
}

HTTPResponse downloadMedia(Call& call) {
    auto& database = call.server->database;
    auto media = findMedia(database, call.captures[0]);
    if (!media) {
        return databaseFailure();
    }
    auto visible = mayReadMedia(database, call.captures[0], call.caller.userId);
    if (!visible) {
        return databaseFailure();
    }
    if (!*media || !*visible) {
        return notFound();
    }
    return answer(mediaDownload(*call.server, **media));
}

} // namespace

void addMediaEndpoints(Router& router) {
    router.add("POST", "media/uploads", Access::enrolled, createUpload);
    router.add("POST", "media", Access::enrolled, registerMedia);
    router.add("GET", "media/{id}/download", Access::enrolled, downloadMedia);
}

} // namespace orvi::devserver
