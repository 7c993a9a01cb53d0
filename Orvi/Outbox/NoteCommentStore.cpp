#include "Orvi/Outbox/NoteCommentStore.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/API/BodyRecords.h"
#include "Orvi/Domain/CanonicalUUID.h"

#include <algorithm>
#include <set>

namespace orvi {

namespace {

bool bothCanonical(const EntityID<ConversationKind>& conversationId, const EntityID<NoteKind>& noteId) {
    return canonicalUUIDString(conversationId) && canonicalUUIDString(noteId);
}

// Groups in ascending order of their key, each keeping the order its members came in.
template <class Key>
std::map<Key, std::vector<NoteComment>> groupedBy(std::vector<NoteComment> comments,
                                                  Key (*key)(const NoteComment&)) {
    std::map<Key, std::vector<NoteComment>> groups;
    for (auto& each : comments) {
        groups[key(each)].push_back(std::move(each));
    }
    return groups;
}

std::string noteOf(const NoteComment& comment) {
    return comment.noteId;
}
// Comments written outside a room go first.
std::string roomOf(const NoteComment& comment) {
    return comment.roomId.value_or("");
}

} // namespace

NoteCommentStore::NoteCommentStore(ReadContext context, std::function<void()> scheduleSend)
    : context_(std::move(context)), scheduleSend_(std::move(scheduleSend)) {}

BoundedStream<Change> NoteCommentStore::changes() {
    auto [stream, sink] = BoundedStream<Change>::make(1);
    std::erase_if(watchers_, [](const auto& each) { return !each.isOpen(); });
    watchers_.push_back(std::move(sink));
    return std::move(stream);
}

void NoteCommentStore::notifyWatchers() {
    std::erase_if(watchers_, [](const auto& each) { return !each.yield(Change{}); });
}

void NoteCommentStore::scheduleSend() const {
    if (scheduleSend_) {
        scheduleSend_();
    }
}

QCoro::Task<std::vector<NoteComment>> NoteCommentStore::commentThread(EntityID<NoteKind> noteId) {
    auto rows = co_await context_.storage.commentThread(std::move(noteId));
    co_return rows ? std::vector<NoteComment>(std::move(*rows)) : std::vector<NoteComment>{};
}

QCoro::Task<std::map<std::string, int64_t>> NoteCommentStore::commentReadTimes() {
    auto times = co_await context_.storage.commentReadTimes();
    co_return times ? std::map<std::string, int64_t>(std::move(*times)) : std::map<std::string, int64_t>{};
}

QCoro::Task<void> NoteCommentStore::markCommentsRead(EntityID<NoteKind> noteId, int64_t at) {
    // A failure leaves the read time as it was.
    co_await context_.storage.markCommentsRead(std::move(noteId), at);
}

QCoro::Task<CommentFiling> NoteCommentStore::storeComment(NoteComment comment, bool queued,
                                                          int64_t receivedAt) {
    // A queued comment goes to the server, outside any live room, so no room limit applies.
    auto stored = co_await context_.storage.composeComment(std::move(comment), queued, receivedAt);
    if (!stored) {
        co_return CommentFiling::failed;
    }
    co_return *stored == Storage::ComposeOutcome::stored ? CommentFiling::stored : CommentFiling::threadFull;
}

QCoro::Task<void> NoteCommentStore::requeueBlocked() {
    auto requeued = co_await context_.storage.requeueBlockedComments();
    if (requeued && *requeued > 0) {
        notifyWatchers();
        scheduleSend();
    }
}

QCoro::Task<std::map<std::string, int64_t>> NoteCommentStore::commentCounts() {
    auto summaries = co_await context_.storage.commentSummaries();
    auto rows = co_await context_.storage.commentCounts();
    std::map<std::string, int64_t> counts;
    if (summaries) {
        for (const auto& [noteId, summary] : *summaries) {
            counts[noteId] = summary.count;
        }
    }
    if (rows) {
        for (const auto& [noteId, count] : *rows) {
            counts[noteId] = std::max(counts[noteId], count);
        }
    }
    co_return counts;
}

QCoro::Task<bool> NoteCommentStore::storeLiveComment(NoteComment comment, int64_t receivedAt) {
    auto added = co_await context_.storage.receiveLiveComment(std::move(comment), receivedAt);
    co_return added&&* added;
}

QCoro::Task<int64_t> NoteCommentStore::queueLiveComments(EntityID<NoteKind> noteId) {
    auto queued = co_await context_.storage.queueLiveComments(std::move(noteId));
    co_return queued ? *queued : 0;
}

QCoro::Task<void> NoteCommentStore::deleteLiveComments(EntityID<NoteKind> noteId) {
    co_await context_.storage.discardLiveComments(std::move(noteId));
}

QCoro::Task<void> NoteCommentStore::fetchThread(EntityID<ConversationKind> conversationId,
                                                EntityID<NoteKind> noteId) {
    co_await refreshThread(std::move(conversationId), std::move(noteId));
}

QCoro::Task<std::vector<NoteComment>> NoteCommentStore::ownLiveComments(EntityID<NoteKind> noteId,
                                                                        std::string deviceId) {
    std::vector<CommentState> states{CommentState::live, CommentState::captured};
    auto rows = co_await context_.storage.comments(std::move(noteId), std::move(states));
    if (!rows) {
        co_return std::vector<NoteComment>{};
    }
    std::erase_if(*rows, [&deviceId](const NoteComment& each) { return each.authorDeviceId != deviceId; });
    co_return std::vector<NoteComment>(std::move(*rows));
}

QCoro::Task<IdSet> NoteCommentStore::capturedCommentIDs(EntityID<NoteKind> noteId) {
    std::vector<CommentState> states{CommentState::captured};
    auto rows = co_await context_.storage.comments(std::move(noteId), std::move(states));
    IdSet ids;
    if (rows) {
        for (const auto& each : *rows) {
            ids.insert(each.commentId);
        }
    }
    co_return ids;
}

QCoro::Task<NoteResult<void>> NoteCommentStore::refreshThread(EntityID<ConversationKind> conversationId,
                                                              EntityID<NoteKind> noteId) {
    if (!bothCanonical(conversationId, noteId)) {
        co_return noteFailed(DomainError::malformed());
    }
    std::set<std::string> seen;
    std::optional<int64_t> before;
    for (int page = 1;; ++page) {
        auto endpoint = Endpoint::comments(conversationId, noteId, before);
        auto answer = co_await backendRequest<api::CommentPageDTO>(context_.api, std::move(endpoint),
                                                                   context_.cancellation);
        if (!answer) {
            co_return std::unexpected(answer.error());
        }
        std::vector<NoteComment> comments;
        for (const auto& each : answer->comments) {
            comments.push_back(api::savedComment(each, noteId));
            seen.insert(each.commentId);
        }
        auto ofNote = noteId;
        const int64_t receivedAt = context_.now();
        auto stored =
            co_await context_.storage.storeSavedComments(std::move(comments), std::move(ofNote), receivedAt);
        if (!stored) {
            co_return noteFailed(DomainError::storage());
        }
        if (!answer->nextBefore) {
            // The whole thread was read: what it no longer lists was deleted on the server.
            auto kept = std::move(seen);
            auto ofNote = noteId;
            auto pruned = co_await context_.storage.pruneSavedComments(std::move(ofNote), std::move(kept));
            if (!pruned) {
                co_return noteFailed(DomainError::storage());
            }
            notifyWatchers();
            co_return NoteResult<void>();
        }
        notifyWatchers();
        if (page == mostPages) {
            co_return NoteResult<void>();
        }
        before = answer->nextBefore;
    }
}

QCoro::Task<CommentSendOutcome> NoteCommentStore::sendQueued() {
    auto waiting = co_await context_.storage.commentsToSend();
    if (!waiting || waiting->empty()) {
        co_return CommentSendOutcome::nothingQueued;
    }
    bool keepQueued = false;
    bool unauthorized = false;
    for (auto& [rawNoteId, ofNote] : groupedBy(std::move(*waiting), noteOf)) {
        const EntityID<NoteKind> noteId(rawNoteId);
        auto cachedId = noteId;
        auto cached = co_await context_.storage.cachedNote(std::move(cachedId));
        // Without the note at hand its conversation is unknown; the comments wait.
        if (!cached || !*cached) {
            continue;
        }
        const auto conversationId = (*cached)->conversationId;
        for (auto& [room, ofRoom] : groupedBy(std::move(ofNote), roomOf)) {
            const auto roomId = room.empty() ? std::nullopt : std::optional<std::string>(room);
            for (size_t start = 0; start < ofRoom.size(); start += batchSize) {
                const auto end =
                    ofRoom.begin() + static_cast<std::ptrdiff_t>(std::min(start + batchSize, ofRoom.size()));
                std::vector<NoteComment> batch(ofRoom.begin() + static_cast<std::ptrdiff_t>(start), end);
                auto conversation = conversationId;
                auto note = noteId;
                auto room = roomId;
                const auto result = co_await postBatch(std::move(conversation), std::move(note),
                                                       std::move(room), std::move(batch));
                keepQueued = keepQueued || result == CommentBatchResult::keepQueued;
                unauthorized = unauthorized || result == CommentBatchResult::unauthorized;
            }
        }
    }
    notifyWatchers();
    if (unauthorized) {
        co_return CommentSendOutcome::unauthorized;
    }
    co_return keepQueued ? CommentSendOutcome::retryLater : CommentSendOutcome::settled;
}

QCoro::Task<CommentBatchResult> NoteCommentStore::postBatch(EntityID<ConversationKind> conversationId,
                                                            EntityID<NoteKind> noteId,
                                                            std::optional<std::string> roomId,
                                                            std::vector<NoteComment> comments) {
    std::vector<std::string> sentIds;
    api::PostCommentsRequestDTO request{.comments = {}, .roomId = roomId};
    for (const auto& each : comments) {
        sentIds.push_back(each.commentId);
        api::CommentInputDTO input{.commentId = each.commentId,
                                   .body = each.body,
                                   .clientCreatedAt = each.clientCreatedAt,
                                   .authorUserId = std::nullopt,
                                   .authorDeviceId = std::nullopt};
        // A room's comments name their authors, who may be other people of the room.
        if (roomId) {
            input.authorUserId = each.authorUserId;
            input.authorDeviceId = each.authorDeviceId;
        }
        request.comments.push_back(std::move(input));
    }
    if (!bothCanonical(conversationId, noteId)) {
        auto malformed = DomainError::malformed();
        co_return co_await settleFailure(std::move(malformed), std::move(noteId), std::move(sentIds));
    }
    auto endpoint = Endpoint::postComments(conversationId, noteId, request);
    auto answer = co_await backendRequest<api::PostCommentsResponseDTO>(context_.api, std::move(endpoint),
                                                                        context_.cancellation);
    if (!answer) {
        auto error = domainError(answer.error());
        if (!error) {
            co_return CommentBatchResult::keepQueued;
        }
        auto failure = std::move(*error);
        co_return co_await settleFailure(std::move(failure), std::move(noteId), std::move(sentIds));
    }
    std::vector<NoteComment> returned;
    for (const auto& each : answer->comments) {
        returned.push_back(api::savedComment(each, noteId));
    }
    auto ofNote = noteId;
    auto sent = sentIds;
    auto accepted = answer->acceptedCommentIds;
    auto recorded = co_await context_.storage.recordCommentPost(std::move(ofNote), std::move(sent),
                                                                std::move(accepted), std::move(returned));
    if (!recorded) {
        auto failure = DomainError::storage();
        co_return co_await settleFailure(std::move(failure), std::move(noteId), std::move(sentIds));
    }
    co_return CommentBatchResult::posted;
}

CommentBatchResult NoteCommentStore::settlement(const DomainError& error) {
    const auto* service = std::get_if<DomainError::Service>(&error.value);
    if (!service) {
        return std::holds_alternative<DomainError::Malformed>(error.value) ? CommentBatchResult::blocked
                                                                           : CommentBatchResult::keepQueued;
    }
    const auto& code = service->code;
    switch (service->status) {
    case 401:
        return CommentBatchResult::unauthorized;
    case 403:
        return code == "DEVICE_NOT_REGISTERED" || code == "ACCOUNT_NOT_REGISTERED"
                   ? CommentBatchResult::unauthorized
                   : CommentBatchResult::blocked;
    case 408:
    case 429:
        return CommentBatchResult::keepQueued;
    case 409:
        return code == "NOTE_NOT_POSTED" ? CommentBatchResult::keepQueued : CommentBatchResult::blocked;
    default:
        break;
    }
    return service->status >= 400 && service->status <= 499 ? CommentBatchResult::blocked
                                                            : CommentBatchResult::keepQueued;
}

QCoro::Task<CommentBatchResult> NoteCommentStore::settleFailure(DomainError error, EntityID<NoteKind> noteId,
                                                                std::vector<std::string> commentIds) {
    const auto result = settlement(error);
    if (result == CommentBatchResult::blocked) {
        // A failed write leaves them queued; the next pass meets the same refusal.
        co_await context_.storage.setCommentState(CommentState::blocked, std::move(noteId),
                                                  std::move(commentIds));
    }
    co_return result;
}

} // namespace orvi
