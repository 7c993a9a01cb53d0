#include "OrviDevServer/Storage/StorageRequests.h"

#include "OrviDevServer/ServerContext.h"
#include "OrviDevServer/Storage/ObjectRows.h"

#include <QCryptographicHash>

namespace orvi::devserver {

std::optional<HTTPResponse> refuseStorage(const HTTPRequest& head, const ServerContext& server) {
    const auto grant = server.storage.verify(head);
    if (!grant) {
        return HTTPResponse::error(403, "SIGNATURE_INVALID", "the address is not signed for this request");
    }
    if (grant->expiresAt <= server.clock.now()) {
        return HTTPResponse::error(403, "URL_EXPIRED", "the address has expired");
    }
    if (!ObjectStore::isKey(grant->objectKey) || (grant->method != "GET" && grant->method != "PUT")) {
        return HTTPResponse::error(404, "NOT_FOUND", "no such object");
    }
    if (!wantsRequest(server.database, grant->method, grant->objectKey)) {
        return grant->method == "GET"
                   ? HTTPResponse::error(404, "NOT_FOUND", "no such object")
                   : HTTPResponse::error(403, "UPLOAD_NOT_EXPECTED", "no upload of this object is expected");
    }
    if (grant->method == "GET") {
        return head.bodyLength() == 0
                   ? std::nullopt
                   : std::optional(HTTPResponse::error(413, "PAYLOAD_TOO_LARGE", "a download takes no body"));
    }
    if (!grant->length || !grant->sha256) {
        return HTTPResponse::error(403, "SIGNATURE_INVALID", "an upload address names its length and digest");
    }
    if (grant->contentType && head.header("content-type") != *grant->contentType) {
        return HTTPResponse::error(400, "CONTENT_TYPE_MISMATCH", "the upload is not of the announced type");
    }
    const auto size = static_cast<int64_t>(head.bodyLength());
    if (size > *grant->length) {
        return HTTPResponse::error(413, "PAYLOAD_TOO_LARGE", "the upload is over its announced length");
    }
    if (size < *grant->length) {
        return HTTPResponse::error(400, "LENGTH_MISMATCH", "the upload is shorter than announced");
    }
    return std::nullopt;
}

HTTPResponse serveStorage(const HTTPRequest& request, ServerContext& server) {
    if (auto refused = refuseStorage(request, server)) {
        return std::move(*refused);
    }
    const auto grant = server.storage.verify(request);
    if (grant->method == "GET") {
        auto bytes = server.objects.read(grant->objectKey);
        if (!bytes) {
            return HTTPResponse::error(404, "NOT_FOUND", "no such object");
        }
        return {.status = 200,
                // A browser keeps to the type rather than guessing another from the bytes.
                .headers = {{"Content-Type", grant->contentType.value_or("application/octet-stream")},
                            {"X-Content-Type-Options", "nosniff"}},
                .body = std::move(*bytes)};
    }
    const auto digest = QCryptographicHash::hash(
                            QByteArrayView(request.body.data(), static_cast<qsizetype>(request.body.size())),
                            QCryptographicHash::Sha256)
                            .toHex();
    if (digest.toStdString() != *grant->sha256) {
        return HTTPResponse::error(400, "DIGEST_MISMATCH", "the upload does not have the announced digest");
    }
    // Only an object of the announced length and digest takes its place: none is ever served half.
    if (!server.objects.write(grant->objectKey, request.body)) {
        return HTTPResponse::error(500, "INTERNAL", "the object could not be stored");
    }
    return {.status = 200};
}

} // namespace orvi::devserver
