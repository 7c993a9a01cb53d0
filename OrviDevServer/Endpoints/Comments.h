#pragma once

#include "Orvi/API/Bodies/CommentBodies.h"
#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/Store/SQLite/SQLiteConnection.h"
#include "OrviDevServer/HTTP/HTTPResponse.h"
#include "OrviDevServer/Routing/Call.h"

#include <expected>
#include <optional>
#include <string>
#include <vector>

// A note's comment thread, written by comment posts and by revision appends alike.
namespace orvi::devserver {

struct StoredComments {
    std::vector<std::string> acceptedCommentIds;
    std::vector<api::CommentDTO> comments;
};

// Stores the comments in the note's thread, each with the next sequence. A comment identifier the
// same author already used is taken as already held; one another author holds is refused, for that
// comment alone. A comment is the caller's own, or, in a live room of the note that the caller took
// part in, that of another device of the room; a room the caller was never in is not found. A body
// over the limits or another author outside the room refuses the whole post.
std::expected<StoredComments, HTTPResponse> storeComments(Call& call, const std::string& noteId,
                                                          const std::vector<api::CommentInputDTO>& comments,
                                                          const std::optional<std::string>& roomId);

// The columns `commentOf` reads, in its order.
inline constexpr std::string_view commentColumns =
    "comment_id, sequence, author_user_id, author_device_id, body, client_created_at, created_at, room_id";
api::CommentDTO commentOf(const SQLiteStatement& row);

// The count and newest comment of a note, none while it has none.
SQLiteResult<std::optional<api::CommentSummaryDTO>> commentSummary(SQLiteConnection& database,
                                                                   const std::string& noteId);

} // namespace orvi::devserver
