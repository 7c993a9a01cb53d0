#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/API/Bodies/RevisionBodies.h"
#include "OrviDevServer/Endpoints/Comments.h"
#include "OrviDevServer/Endpoints/Endpoints.h"
#include "OrviDevServer/Endpoints/Rows.h"
#include "OrviDevServer/Endpoints/Streaks.h"
#include "OrviDevServer/Endpoints/Tokens.h"
#include "OrviDevServer/HTTP/HTTPRequestParser.h"
#include "OrviDevServer/Push/PushRelay.h"
#include "OrviDevServer/ServerContext.h"

// Notes and their revisions, whose parts travel through pre-signed storage addresses.
namespace orvi::devserver {

namespace {

constexpr int64_t largestDelta = 2'097'152;
constexpr size_t mostStickers = 32;
constexpr int64_t holdLifetime = 10 * 60 * 1000;

std::optional<std::string> visibleNote(Call& call, const std::string& noteId) {
    return visibleNoteConversation(call.server->database, noteId, call.caller.userId);
}

// A hold lapsed or released without posting deletes its note only while it has no revision: a
// live room may have committed one meanwhile.
SQLiteResult<int64_t> sweepLapsedHolds(SQLiteConnection& database, int64_t now) {
    return database.run("DELETE FROM notes WHERE hold_expires_at IS NOT NULL AND hold_expires_at <= ? AND "
                        "current_sequence = 0",
                        now);
}

SQLiteResult<std::vector<api::NoteDTO>> notesWhere(SQLiteConnection& database, std::string_view condition,
                                                   const std::string& value, const std::string& userId) {
    // The condition is one of this file's fixed texts.
    auto notes = allRows(
        database.query(
            "SELECT n.note_id, n.conversation_id, n.creator_user_id, n.background_media_id, "
            "n.background_color, "
            "n.background_is_paper, n.current_revision_id, n.current_sequence, n.created_at, n.updated_at, "
            "n.live_started_by, n.live_started_at, n.live_ended FROM notes n WHERE " +
                std::string(condition) +
                " AND NOT EXISTS (SELECT 1 FROM hidden_notes h WHERE h.note_id = n.note_id AND h.user_id = "
                "?2) "
                "ORDER BY n.updated_at DESC, n.note_id",
            value, userId),
        [](const SQLiteStatement& row) {
            api::NoteDTO note{.noteId = row.text(0).value_or(""),
                              .conversationId = row.text(1).value_or(""),
                              .creatorUserId = row.text(2).value_or(""),
                              .backgroundMediaId = row.text(3),
                              .currentRevisionId = row.text(6),
                              .currentSequence = row.integer(7).value_or(0),
                              .createdAt = row.integer(8).value_or(0),
                              .updatedAt = row.integer(9).value_or(0)};
            if (const auto color = row.integer(4)) {
                note.backgroundColor = static_cast<int32_t>(*color);
            }
            if (row.boolean(5).value_or(false)) {
                note.backgroundIsPaper = true;
            }
            if (const auto startedBy = row.text(10)) {
                note.live = api::LiveNoteStateDTO{*startedBy, row.integer(11).value_or(0),
                                                  row.boolean(12).value_or(false)};
            }
            return note;
        });
    if (!notes) {
        return notes;
    }
    for (auto& note : *notes) {
        auto summary = commentSummary(database, note.noteId);
        if (!summary) {
            return std::unexpected(summary.error());
        }
        note.comments = std::move(*summary);
    }
    return notes;
}

HTTPResponse oneNote(Call& call, const std::string& noteId, int status = 200) {
    auto notes = notesWhere(call.server->database, "n.note_id = ?1", noteId, call.caller.userId);
    if (!notes) {
        return databaseFailure();
    }
    if (notes->empty()) {
        return notFound();
    }
    return answer(notes->front(), status);
}

HTTPResponse listNotes(Call& call) {
    auto& database = call.server->database;
    if (!sweepLapsedHolds(database, call.server->clock.now())) {
        return databaseFailure();
    }
    if (!isConversationMember(database, call.captures[0], call.caller.userId).value_or(false)) {
        return notFound();
    }
    auto notes = notesWhere(database, "n.conversation_id = ?1", call.captures[0], call.caller.userId);
    if (!notes) {
        return databaseFailure();
    }
    return answer(api::NoteListDTO{std::move(*notes)});
}

HTTPResponse createNote(Call& call) {
    auto body = requestBody<api::CreateNoteRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    auto& database = call.server->database;
    const auto& conversationId = call.captures[0];
    if (!isConversationMember(database, conversationId, call.caller.userId).value_or(false)) {
        return notFound();
    }
    std::optional<bool> paper;
    if (body->backgroundMediaId) {
        auto media = findMedia(database, *body->backgroundMediaId);
        auto visible = mayReadMedia(database, *body->backgroundMediaId, call.caller.userId);
        if (!media || !visible) {
            return databaseFailure();
        }
        if (!*media || !*visible) {
            return notFound();
        }
        paper = (*media)->mediaType == "PAPER";
    }
    const int64_t now = call.server->clock.now();
    const bool live = body->live.value_or(false);
    const auto noteId = newIdentifier();
    if (!database.run("INSERT INTO notes (note_id, conversation_id, creator_user_id, background_media_id, "
                      "background_color, background_is_paper, created_at, updated_at, live_started_by, "
                      "live_started_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      noteId, conversationId, call.caller.userId, body->backgroundMediaId,
                      body->backgroundColor ? std::optional<int64_t>(*body->backgroundColor) : std::nullopt,
                      paper, now, now, live ? std::optional(call.caller.userId) : std::nullopt,
                      live ? std::optional(now) : std::nullopt)) {
        return databaseFailure();
    }
    if (live) {
        call.afterCommit.push_back(
            [pushes = &call.server->pushes, conversationId, noteId, from = call.caller.userId] {
                pushes->announceLiveNote(conversationId, noteId, from, true);
            });
    }
    return oneNote(call, noteId, 201);
}

SQLiteResult<std::vector<std::string>> revisionIds(SQLiteConnection& database, const std::string& noteId) {
    return texts(database.query("SELECT revision_id FROM revisions WHERE note_id = ?", noteId));
}

// Removes a note with its revisions' objects; the objects go once the removal is committed.
HTTPResponse removeNote(Call& call, const std::string& noteId) {
    auto& database = call.server->database;
    auto revisions = revisionIds(database, noteId);
    if (!revisions || !database.run("DELETE FROM notes WHERE note_id = ?", noteId)) {
        return databaseFailure();
    }
    call.afterCommit.push_back([objects = &call.server->objects, revisions = std::move(*revisions)] {
        for (const auto& revisionId : revisions) {
            objects->remove("revisions/" + revisionId);
        }
    });
    return HTTPResponse::noContent();
}

// A note drawn live reads as any other from now on, and the others' conversations hear of it.
SQLiteResult<void> endLive(Call& call, const std::string& noteId) {
    auto& database = call.server->database;
    auto liveIn = firstRow(
        database.query("SELECT conversation_id FROM notes WHERE note_id = ? AND live_started_by IS NOT NULL",
                       noteId),
        [](const SQLiteStatement& row) { return row.text(0).value_or(""); });
    if (!liveIn) {
        return std::unexpected(liveIn.error());
    }
    if (!*liveIn) {
        return {};
    }
    if (auto ended = database.run(
            "UPDATE notes SET live_started_by = NULL, live_started_at = NULL WHERE note_id = ?", noteId);
        !ended) {
        return std::unexpected(ended.error());
    }
    call.afterCommit.push_back(
        [pushes = &call.server->pushes, conversationId = **liveIn, noteId, from = call.caller.userId] {
            pushes->announceLiveNote(conversationId, noteId, from, false);
        });
    return {};
}

// Only the note's creator deletes it for everyone, holds it or releases its hold.
std::optional<HTTPResponse> refuseUnlessCreator(Call& call) {
    if (!visibleNote(call, call.captures[0])) {
        return notFound();
    }
    auto creator = firstRow(
        call.server->database.query("SELECT creator_user_id FROM notes WHERE note_id = ?", call.captures[0]),
        [](const SQLiteStatement& row) { return row.text(0).value_or(""); });
    if (!creator || !*creator) {
        return databaseFailure();
    }
    if (**creator != call.caller.userId) {
        return refusal(403, "FORBIDDEN", "only the note's creator may do this");
    }
    return std::nullopt;
}

HTTPResponse releaseHold(Call& call) {
    if (auto refused = refuseUnlessCreator(call)) {
        return *refused;
    }
    auto& database = call.server->database;
    // The creator's hold is what keeps a note drawn live: once released, the note reads as any
    // other, so nobody is shown it being drawn after its drawer has sent it and left.
    if (!database.run("UPDATE notes SET hold_expires_at = NULL WHERE note_id = ?", call.captures[0]) ||
        !endLive(call, call.captures[0])) {
        return databaseFailure();
    }
    if (call.request.queryValue("posting") != "1") {
        auto sequence =
            database.integer("SELECT current_sequence FROM notes WHERE note_id = ?", call.captures[0]);
        if (!sequence) {
            return databaseFailure();
        }
        if (sequence->value_or(0) == 0) {
            return removeNote(call, call.captures[0]);
        }
    }
    return HTTPResponse::noContent();
}

SQLiteResult<int64_t> minimumFormatVersion(SQLiteConnection& database, const std::string& conversationId) {
    constexpr int64_t newestFormat = 8;
    auto minimum = database.integer("SELECT min(d.max_revision_format_version) FROM devices d JOIN "
                                    "conversation_members m ON m.user_id = d.user_id "
                                    "WHERE m.conversation_id = ? AND d.revoked_at IS NULL",
                                    conversationId);
    if (!minimum) {
        return std::unexpected(minimum.error());
    }
    return minimum->value_or(newestFormat);
}

HTTPResponse revisionCompatibility(Call& call) {
    auto& database = call.server->database;
    if (!isConversationMember(database, call.captures[0], call.caller.userId).value_or(false)) {
        return notFound();
    }
    auto minimum = minimumFormatVersion(database, call.captures[0]);
    if (!minimum) {
        return databaseFailure();
    }
    return answer(api::RevisionCompatibilityDTO{call.captures[0], *minimum});
}

std::optional<std::vector<std::string>> acceptedComments(const std::optional<std::string>& stored) {
    if (!stored) {
        return std::nullopt;
    }
    const auto document = json::parse(*stored);
    if (!document || !document->is_array()) {
        return std::nullopt;
    }
    return document->get<std::vector<std::string>>();
}

api::RevisionDTO revisionOf(const SQLiteStatement& row) {
    return {.revisionId = row.text(0).value_or(""),
            .noteId = row.text(1).value_or(""),
            .sequence = row.integer(2).value_or(0),
            .baseSequence = row.integer(3).value_or(0),
            .authorUserId = row.text(4).value_or(""),
            .authorDeviceId = row.text(5).value_or(""),
            .liveSessionId = row.text(6),
            .roomId = row.text(7),
            .contentHash = row.text(8).value_or(""),
            .stickerCount = row.integer(9).value_or(0),
            .createdAt = row.integer(10).value_or(0),
            .acceptedCommentIds = acceptedComments(row.text(12))};
}

constexpr std::string_view revisionColumns = "revision_id, note_id, sequence, base_sequence, author_user_id, "
                                             "author_device_id, live_session_id, room_id, content_hash, "
                                             "sticker_count, created_at, parts, accepted_comment_ids";

HTTPResponse revisions(Call& call) {
    if (!visibleNote(call, call.captures[0])) {
        return notFound();
    }
    auto& database = call.server->database;
    auto revisions = allRows(database.query("SELECT " + std::string(revisionColumns) +
                                                " FROM revisions WHERE note_id = ? ORDER BY sequence",
                                            call.captures[0]),
                             revisionOf);
    auto current = database.integer("SELECT current_sequence FROM notes WHERE note_id = ?", call.captures[0]);
    if (!revisions || !current) {
        return databaseFailure();
    }
    return answer(api::RevisionListDTO{.noteId = call.captures[0],
                                       .currentSequence = current->value_or(0),
                                       .revisions = std::move(*revisions)});
}

std::optional<std::string> partProblem(const api::RevisionPartRequestDTO& part) {
    if (part.size < 1 || part.size > largestUpload || !isSHA256Hex(part.sha256) ||
        (part.mimeType && (part.mimeType->size() > 100 || !HTTPRequestParser::isMediaType(*part.mimeType)))) {
        return "a part is 1 byte to 8 MiB, with its SHA-256, and its content type a media type";
    }
    return std::nullopt;
}

HTTPResponse authorizeRevision(Call& call) {
    auto body = requestBody<api::AuthorizeRevisionRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    if (!visibleNote(call, call.captures[0])) {
        return notFound();
    }
    if (body->delta.size > largestDelta) {
        return refusal(413, "DELTA_TOO_LARGE", "a delta is at most 2,097,152 bytes");
    }
    if (body->stickers.size() > mostStickers) {
        return refusal(413, "TOO_MANY_STICKERS", "a revision carries at most 32 picture stickers");
    }
    std::vector<std::pair<std::string, const api::RevisionPartRequestDTO*>> parts = {
        {"delta", &body->delta}, {"overlay", &body->overlay}, {"composite", &body->composite}};
    for (size_t index = 0; index < body->stickers.size(); ++index) {
        parts.emplace_back("sticker-" + std::to_string(index), &body->stickers[index]);
    }
    for (const auto& [name, part] : parts) {
        if (auto problem = partProblem(*part)) {
            return validationError(*problem);
        }
    }
    const int64_t expiresAt = call.server->clock.now() + uploadLifetime;
    api::AuthorizeRevisionResponseDTO authorized{.revisionId = newIdentifier(), .uploadToken = newToken()};
    json::Value announced = json::Value::object();
    for (const auto& [name, part] : parts) {
        const StorageGrant grant{.method = "PUT",
                                 .objectKey = "revisions/" + authorized.revisionId + "/" + name,
                                 .expiresAt = expiresAt,
                                 .contentType = part->mimeType,
                                 .length = part->size,
                                 .sha256 = part->sha256};
        // A type bound to the address is handed out with it, as the header its upload must carry.
        api::HeaderFields headers;
        if (part->mimeType) {
            headers.emplace("Content-Type", *part->mimeType);
        }
        authorized.uploads[name] = {call.server->storage.address(call.server->storageBase, grant),
                                    std::move(headers), expiresAt};
        announced[name] = json::Value{{"size", part->size}, {"sha256", part->sha256}};
        if (part->mimeType) {
            announced[name]["mimeType"] = *part->mimeType;
        }
    }
    if (!call.server->database.run(
            "INSERT INTO revision_uploads (revision_id, note_id, author_device_id, token_digest, "
            "parts, expires_at) VALUES (?, ?, ?, ?, ?, ?)",
            authorized.revisionId, call.captures[0], call.caller.deviceId, sha256Hex(authorized.uploadToken),
            json::dump(announced).value_or("{}"), expiresAt)) {
        return databaseFailure();
    }
    return answer(authorized);
}

HTTPResponse appendRevision(Call& call) {
    auto body = requestBody<api::AppendRevisionRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    const auto& noteId = call.captures[0];
    const auto conversationId = visibleNote(call, noteId);
    if (!conversationId) {
        return notFound();
    }
    auto& database = call.server->database;
    const int64_t now = call.server->clock.now();
    // The token is spent once, by the device it was handed to, on the note it was handed out for.
    auto upload = firstRow(database.query("SELECT revision_id, parts, expires_at FROM revision_uploads WHERE "
                                          "token_digest = ? AND note_id = ? AND author_device_id = ?",
                                          sha256Hex(body->uploadToken), noteId, call.caller.deviceId),
                           [](const SQLiteStatement& row) {
                               return std::tuple(row.text(0).value_or(""), row.text(1).value_or("{}"),
                                                 row.integer(2).value_or(0));
                           });
    if (!upload) {
        return databaseFailure();
    }
    if (!*upload || std::get<2>(**upload) <= now) {
        return refusal(400, "INVALID_UPLOAD_TOKEN", "the upload token is unknown, spent or expired");
    }
    const auto& [revisionId, partsText, expiresAt] = **upload;
    auto current = database.integer("SELECT current_sequence FROM notes WHERE note_id = ?", noteId);
    auto minimum = minimumFormatVersion(database, *conversationId);
    if (!current || !minimum) {
        return databaseFailure();
    }
    if (body->baseSequence != current->value_or(0)) {
        return refusal(409, "STALE_BASE", "the revision is not based on the current one");
    }
    const auto parts = json::parse(partsText).value_or(json::Value::object());
    if (body->contentHash != parts["delta"].value("sha256", "")) {
        return validationError("the content hash is not the delta's digest");
    }
    if (body->formatVersion < 1 || body->formatVersion > *minimum) {
        return refusal(409, "REVISION_FORMAT_UNSUPPORTED",
                       "a member's device cannot read this revision format");
    }
    int64_t stickers = 0;
    for (const auto& [name, part] : parts.items()) {
        if (!call.server->objects.contains("revisions/" + revisionId + "/" + name)) {
            return refusal(409, "UPLOAD_INCOMPLETE", "a part of the revision has not arrived");
        }
        stickers += name.starts_with("sticker-") ? 1 : 0;
    }
    // Comments written while drawing arrive with the drawing.
    std::optional<std::string> accepted;
    if (body->comments) {
        auto stored = storeComments(call, noteId, *body->comments, body->roomId);
        if (!stored) {
            return stored.error();
        }
        accepted = json::dump(json::Value(stored->acceptedCommentIds)).value_or("[]");
    }
    const int64_t sequence = current->value_or(0) + 1;
    if (!database.run(
            "INSERT INTO revisions (revision_id, note_id, sequence, base_sequence, author_user_id, "
            "author_device_id, live_session_id, room_id, content_hash, sticker_count, format_version, parts, "
            "created_at, accepted_comment_ids) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            revisionId, noteId, sequence, body->baseSequence, call.caller.userId, call.caller.deviceId,
            body->liveSessionId, body->roomId, body->contentHash, stickers, body->formatVersion, partsText,
            now, accepted) ||
        !recordTurn(database, *conversationId, call.caller.userId, now) ||
        !database.run("DELETE FROM revision_uploads WHERE revision_id = ?", revisionId) ||
        !database.run("UPDATE notes SET current_revision_id = ?, current_sequence = ?, updated_at = ? WHERE "
                      "note_id = ?",
                      revisionId, sequence, now, noteId) ||
        // Whoever of the room sends the live note sends it for everyone: its drawing is over.
        !endLive(call, noteId) ||
        !database.run("UPDATE conversations SET updated_at = ? WHERE conversation_id = ?", now,
                      *conversationId) ||
        !database.run("UPDATE conversation_members SET hidden = 0 WHERE conversation_id = ?",
                      *conversationId)) {
        return databaseFailure();
    }
    auto made = firstRow(
        database.query("SELECT " + std::string(revisionColumns) + " FROM revisions WHERE revision_id = ?",
                       revisionId),
        revisionOf);
    if (!made || !*made) {
        return databaseFailure();
    }
    call.afterCommit.push_back([pushes = &call.server->pushes, conversationId = *conversationId, noteId,
                                revisionId, from = call.caller.userId, first = sequence == 1] {
        pushes->announceRevision(conversationId, noteId, revisionId, from, first);
    });
    return answer(**made, 201);
}

HTTPResponse revisionDownload(Call& call) {
    const auto& noteId = call.captures[0];
    if (!visibleNote(call, noteId)) {
        return notFound();
    }
    auto found =
        firstRow(call.server->database.query("SELECT sequence, content_hash, parts FROM revisions WHERE "
                                             "revision_id = ? AND note_id = ?",
                                             call.captures[1], noteId),
                 [](const SQLiteStatement& row) {
                     return std::tuple(row.integer(0).value_or(0), row.text(1).value_or(""),
                                       row.text(2).value_or("{}"));
                 });
    if (!found) {
        return databaseFailure();
    }
    if (!*found) {
        return notFound();
    }
    const auto& [sequence, contentHash, partsText] = **found;
    const int64_t expiresAt = call.server->clock.now() + downloadLifetime;
    api::RevisionDownloadDTO download{
        .revisionId = call.captures[1], .sequence = sequence, .contentHash = contentHash};
    const auto parts = json::parse(partsText).value_or(json::Value::object());
    for (const auto& [name, part] : parts.items()) {
        const StorageGrant grant{.method = "GET",
                                 .objectKey = "revisions/" + call.captures[1] + "/" + name,
                                 .expiresAt = expiresAt,
                                 .contentType = part.contains("mimeType")
                                                    ? std::optional(part["mimeType"].get<std::string>())
                                                    : std::nullopt};
        download.downloads[name] = {call.server->storage.address(call.server->storageBase, grant), expiresAt};
    }
    return answer(download);
}

// The newest revision goes back to its base, and only its author takes it back.
HTTPResponse deleteRevision(Call& call) {
    const auto& noteId = call.captures[0];
    if (!visibleNote(call, noteId)) {
        return notFound();
    }
    auto& database = call.server->database;
    auto found = firstRow(
        database.query("SELECT r.author_user_id, r.sequence = n.current_sequence FROM revisions r JOIN "
                       "notes n ON n.note_id = r.note_id WHERE r.revision_id = ? AND r.note_id = ?",
                       call.captures[1], noteId),
        [](const SQLiteStatement& row) {
            return std::pair(row.text(0).value_or(""), row.boolean(1).value_or(false));
        });
    if (!found) {
        return databaseFailure();
    }
    if (!*found) {
        return notFound();
    }
    if ((*found)->first != call.caller.userId) {
        return refusal(403, "FORBIDDEN", "only the revision's author may take it back");
    }
    if (!(*found)->second) {
        return refusal(409, "NOT_LATEST_REVISION", "only the newest revision is taken back");
    }
    if (!database.run("DELETE FROM revisions WHERE revision_id = ?", call.captures[1]) ||
        !database.run(
            "UPDATE notes SET current_sequence = current_sequence - 1, current_revision_id = (SELECT "
            "revision_id FROM revisions WHERE note_id = ?1 ORDER BY sequence DESC LIMIT 1) WHERE note_id = "
            "?1",
            noteId)) {
        return databaseFailure();
    }
    call.afterCommit.push_back(
        [objects = &call.server->objects, key = "revisions/" + call.captures[1]] { objects->remove(key); });
    return HTTPResponse::noContent();
}

} // namespace

void addNoteEndpoints(Router& router) {
    router.add("GET", "conversations/{id}/notes", Access::enrolled, listNotes);
    router.add("POST", "conversations/{id}/notes", Access::enrolled, createNote);
    router.add("GET", "conversations/{id}/revision-compatibility", Access::enrolled, revisionCompatibility);
    router.add("GET", "notes/{id}", Access::enrolled, [](Call& call) {
        if (!sweepLapsedHolds(call.server->database, call.server->clock.now()) ||
            !visibleNote(call, call.captures[0])) {
            return notFound();
        }
        return oneNote(call, call.captures[0]);
    });
    router.add("DELETE", "notes/{id}", Access::enrolled, [](Call& call) {
        auto refused = refuseUnlessCreator(call);
        return refused ? *refused : removeNote(call, call.captures[0]);
    });
    router.add("DELETE", "notes/{id}/for-me", Access::enrolled, [](Call& call) {
        if (!visibleNote(call, call.captures[0])) {
            return notFound();
        }
        if (!call.server->database.run("INSERT OR IGNORE INTO hidden_notes (note_id, user_id) VALUES (?, ?)",
                                       call.captures[0], call.caller.userId)) {
            return databaseFailure();
        }
        return HTTPResponse::noContent();
    });
    router.add("POST", "notes/{id}/hold", Access::enrolled, [](Call& call) {
        if (auto refused = refuseUnlessCreator(call)) {
            return *refused;
        }
        if (!call.server->database.run("UPDATE notes SET hold_expires_at = ? WHERE note_id = ?",
                                       call.server->clock.now() + holdLifetime, call.captures[0])) {
            return databaseFailure();
        }
        return HTTPResponse::noContent();
    });
    router.add("DELETE", "notes/{id}/hold", Access::enrolled, releaseHold);
    router.add("GET", "notes/{id}/revisions", Access::enrolled, revisions);
    router.add("POST", "notes/{id}/revisions/uploads", Access::enrolled, authorizeRevision);
    router.add("POST", "notes/{id}/revisions", Access::enrolled, appendRevision);
    router.add("DELETE", "notes/{id}/revisions/{id}", Access::enrolled, deleteRevision);
    router.add("GET", "notes/{id}/revisions/{id}/download", Access::enrolled, revisionDownload);
}

} // namespace orvi::devserver
