#include "Orvi/API/Bodies/CommentBodies.h"
#include "OrviDevServer/Endpoints/Comments.h"
#include "OrviDevServer/Endpoints/Endpoints.h"
#include "OrviDevServer/Endpoints/Rows.h"
#include "OrviDevServer/Push/PushRelay.h"
#include "OrviDevServer/ServerContext.h"

#include <charconv>

// A note's comment thread: pages newest first, and posts of the comments written on a device.
namespace orvi::devserver {

namespace {

constexpr int64_t pageSize = 25;

// The note named by the path when it is the caller's to see and belongs to the conversation named.
bool isThread(Call& call) {
    return visibleNoteConversation(call.server->database, call.captures[1], call.caller.userId) ==
           call.captures[0];
}

HTTPResponse commentPage(Call& call) {
    if (!isThread(call)) {
        return notFound();
    }
    int64_t before = INT64_MAX;
    if (const auto given = call.request.queryValue("before")) {
        const auto [end, failure] = std::from_chars(given->data(), given->data() + given->size(), before);
        if (failure != std::errc() || end != given->data() + given->size() || before < 1) {
            return validationError("before is a comment sequence");
        }
    }
    // One more than a page, to learn whether another follows.
    auto comments =
        allRows(call.server->database.query("SELECT " + std::string(commentColumns) +
                                                " FROM comments WHERE note_id = ? AND sequence < ? "
                                                "ORDER BY sequence DESC LIMIT ?",
                                            call.captures[1], before, pageSize + 1),
                commentOf);
    if (!comments) {
        return databaseFailure();
    }
    api::CommentPageDTO page{.comments = std::move(*comments)};
    if (static_cast<int64_t>(page.comments.size()) > pageSize) {
        page.comments.pop_back();
        page.nextBefore = page.comments.back().sequence;
    }
    return answer(page);
}

HTTPResponse postComments(Call& call) {
    auto body = requestBody<api::PostCommentsRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    if (!isThread(call)) {
        return notFound();
    }
    auto stored = storeComments(call, call.captures[1], body->comments, body->roomId);
    if (!stored) {
        return stored.error();
    }
    for (const std::string& commentId : stored->acceptedCommentIds) {
        call.afterCommit.push_back([pushes = &call.server->pushes, conversationId = call.captures[0],
                                    noteId = call.captures[1], commentId, from = call.caller.userId] {
            pushes->announceComment(conversationId, noteId, commentId, from);
        });
    }
    return answer(
        api::PostCommentsResponseDTO{std::move(stored->acceptedCommentIds), std::move(stored->comments)});
}

} // namespace

void addCommentEndpoints(Router& router) {
    router.add("GET", "conversations/{id}/notes/{id}/comments", Access::enrolled, commentPage);
    router.add("POST", "conversations/{id}/notes/{id}/comments", Access::enrolled, postComments);
}

} // namespace orvi::devserver
