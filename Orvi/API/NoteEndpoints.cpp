#include "Orvi/API/Bodies/CommentBodies.h"
#include "Orvi/API/Bodies/MediaBodies.h"
#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/API/Bodies/RevisionBodies.h"
#include "Orvi/API/Endpoint.h"

// Notes, their revisions, media objects and comments. The bytes themselves go to and come from the
// pre-signed addresses these hand out.
namespace orvi {

using enum Endpoint::Method;

Endpoint Endpoint::notes(const EntityID<ConversationKind>& conversationId) {
    return item(get, "conversations", conversationId.rawValue, {"notes"});
}

std::expected<Endpoint, APIError> Endpoint::createNote(const EntityID<ConversationKind>& conversationId,
                                                       const api::CreateNoteRequestDTO& request) {
    return jsonRequest(request, post, {"conversations", conversationId.rawValue, "notes"});
}

Endpoint Endpoint::note(const EntityID<NoteKind>& noteId) {
    return resource("notes", noteId.rawValue, get);
}

Endpoint Endpoint::deleteNote(const EntityID<NoteKind>& noteId) {
    return resource("notes", noteId.rawValue, del);
}

Endpoint Endpoint::deleteNoteForMe(const EntityID<NoteKind>& noteId) {
    return item(del, "notes", noteId.rawValue, {"for-me"});
}

Endpoint Endpoint::holdNote(const EntityID<NoteKind>& noteId) {
    return item(post, "notes", noteId.rawValue, {"hold"});
}

Endpoint Endpoint::releaseHold(const EntityID<NoteKind>& noteId, bool posting) {
    Endpoint endpoint = item(del, "notes", noteId.rawValue, {"hold"});
    if (posting) {
        endpoint.query.push_back({"posting", "1"});
    }
    return endpoint;
}

Endpoint Endpoint::revisionCompatibility(const EntityID<ConversationKind>& conversationId) {
    return Endpoint{.method = get,
                    .path = {"conversations", conversationId.rawValue, "revision-compatibility"}};
}

Endpoint Endpoint::revisions(const EntityID<NoteKind>& noteId) {
    return item(get, "notes", noteId.rawValue, {"revisions"});
}

std::expected<Endpoint, APIError>
Endpoint::authorizeRevision(const EntityID<NoteKind>& noteId,
                            const api::AuthorizeRevisionRequestDTO& request) {
    return jsonRequest(request, post, {"notes", noteId.rawValue, "revisions", "uploads"});
}

std::expected<Endpoint, APIError> Endpoint::appendRevision(const EntityID<NoteKind>& noteId,
                                                           const api::AppendRevisionRequestDTO& request) {
    return jsonRequest(request, post, {"notes", noteId.rawValue, "revisions"});
}

Endpoint Endpoint::deleteRevision(const EntityID<NoteKind>& noteId,
                                  const EntityID<RevisionKind>& revisionId) {
    return item(del, "notes", noteId.rawValue, {"revisions", revisionId.rawValue});
}

Endpoint Endpoint::revisionDownload(const EntityID<NoteKind>& noteId,
                                    const EntityID<RevisionKind>& revisionId) {
    return item(get, "notes", noteId.rawValue, {"revisions", revisionId.rawValue, "download"});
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

Endpoint Endpoint::comments(const EntityID<ConversationKind>& conversationId,
                            const EntityID<NoteKind>& noteId, std::optional<int64_t> before) {
    Endpoint endpoint{
        .method = get,
        .path = {"conversations", conversationId.rawValue, "notes", noteId.rawValue, "comments"}};
    if (before) {
        endpoint.query.push_back({"before", std::to_string(*before)});
    }
    return endpoint;
}

std::expected<Endpoint, APIError> Endpoint::postComments(const EntityID<ConversationKind>& conversationId,
                                                         const EntityID<NoteKind>& noteId,
                                                         const api::PostCommentsRequestDTO& request) {
    return jsonRequest(request, post,
                       {"conversations", conversationId.rawValue, "notes", noteId.rawValue, "comments"});
}

} // namespace orvi
