#include "Orvi/API/Bodies/CommentBodies.h"
#include "Orvi/API/Bodies/MediaBodies.h"
#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/API/Bodies/RevisionBodies.h"
#include "Orvi/API/Endpoint.h"

// Notes, their revisions, media objects and comments. The bytes themselves go to and come from the
// pre-signed addresses these hand out.
namespace orvi {

using enum Endpoint::Method;

Endpoint Endpoint::notes(std::string_view conversationId) {
    return item(get, "conversations", conversationId, {"notes"});
}

std::expected<Endpoint, APIError> Endpoint::createNote(std::string_view conversationId,
                                                       const api::CreateNoteRequestDTO& request) {
    return jsonRequest(request, post, {"conversations", std::string(conversationId), "notes"});
}

Endpoint Endpoint::note(std::string_view noteId) {
    return resource("notes", noteId, get);
}

Endpoint Endpoint::deleteNote(std::string_view noteId) {
    return resource("notes", noteId, del);
}

Endpoint Endpoint::deleteNoteForMe(std::string_view noteId) {
    return item(del, "notes", noteId, {"for-me"});
}

Endpoint Endpoint::holdNote(std::string_view noteId) {
    return item(post, "notes", noteId, {"hold"});
}

Endpoint Endpoint::releaseHold(std::string_view noteId, bool posting) {
    Endpoint endpoint = item(del, "notes", noteId, {"hold"});
    if (posting) {
        endpoint.query.push_back({"posting", "1"});
    }
    return endpoint;
}

Endpoint Endpoint::revisionCompatibility(std::string_view conversationId) {
    return Endpoint{.method = get,
                    .path = {"conversations", std::string(conversationId), "revision-compatibility"}};
}

Endpoint Endpoint::revisions(std::string_view noteId) {
    return item(get, "notes", noteId, {"revisions"});
}

std::expected<Endpoint, APIError>
Endpoint::authorizeRevision(std::string_view noteId, const api::AuthorizeRevisionRequestDTO& request) {
    return jsonRequest(request, post, {"notes", std::string(noteId), "revisions", "uploads"});
}

std::expected<Endpoint, APIError> Endpoint::appendRevision(std::string_view noteId,
                                                           const api::AppendRevisionRequestDTO& request) {
    return jsonRequest(request, post, {"notes", std::string(noteId), "revisions"});
}

Endpoint Endpoint::deleteRevision(std::string_view noteId, std::string_view revisionId) {
    return item(del, "notes", noteId, {"revisions", revisionId});
}

Endpoint Endpoint::revisionDownload(std::string_view noteId, std::string_view revisionId) {
    return item(get, "notes", noteId, {"revisions", revisionId, "download"});
}

std::expected<Endpoint, APIError> Endpoint::createUpload(const api::CreateUploadRequestDTO& request) {
    return jsonRequest(request, post, {"media", "uploads"});
}

std::expected<Endpoint, APIError> Endpoint::registerMedia(std::string_view uploadToken) {
    return jsonRequest(api::RegisterMediaRequestDTO{std::string(uploadToken)}, post, {"media"});
}

Endpoint Endpoint::mediaDownload(std::string_view mediaId) {
    return item(get, "media", mediaId, {"download"});
}

Endpoint Endpoint::comments(std::string_view conversationId, std::string_view noteId,
                            std::optional<int64_t> before) {
    Endpoint endpoint{
        .method = get,
        .path = {"conversations", std::string(conversationId), "notes", std::string(noteId), "comments"}};
    if (before) {
        endpoint.query.push_back({"before", std::to_string(*before)});
    }
    return endpoint;
}

std::expected<Endpoint, APIError> Endpoint::postComments(std::string_view conversationId,
                                                         std::string_view noteId,
                                                         const api::PostCommentsRequestDTO& request) {
    return jsonRequest(
        request, post,
        {"conversations", std::string(conversationId), "notes", std::string(noteId), "comments"});
}

} // namespace orvi
