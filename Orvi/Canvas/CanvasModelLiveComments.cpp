#include "Orvi/Canvas/CanvasModel.h"

#include "OrviCore/Drawing/CommentLimits.h"

#include <QThread>

namespace orvi {

namespace {

// How long a live comment shows beside its author.
constexpr std::chrono::milliseconds bubbleShows{5000};

} // namespace

std::optional<std::string> CanvasModel::commentConversationID() const {
    if (note_) {
        return note_->conversationId;
    }
    const auto& hold = services_.freshNote;
    auto held = hold ? hold->heldNote() : std::nullopt;
    return held ? std::optional(held->conversationId) : std::nullopt;
}

void CanvasModel::reconcileOnce(const std::string& noteId, const std::string& conversationId) {
    if (commentsReconciled_.insert(noteId).second) {
        TaskHandle::start(
            [&](const auto&) { return reconcileComments(services_.comments, conversationId, noteId); });
    }
}

void CanvasModel::commentPeersChanged(std::vector<LivePeer> peers) {
    Q_ASSERT(thread() == QThread::currentThread());
    const bool couldCompose = LiveCommentPolicy::canCompose(author_.userID, commentPeers_);
    assign(commentPeers_, std::move(peers));
    const auto noteID = commentNoteID();
    assign(canComment_, noteID.has_value());
    const auto& store = services_.comments;
    const auto& live = services_.live;
    if (!store || !live || !noteID) {
        return;
    }
    if (commentNotePosted()) {
        if (auto conversation = commentConversationID()) {
            reconcileOnce(*noteID, *conversation);
        }
        // The last one who could read them live left: the server carries them from now on.
        if (couldCompose && !LiveCommentPolicy::canCompose(author_.userID, commentPeers_)) {
            TaskHandle::start([&](const auto&) { return queueLiveComments(store, *noteID); });
        }
    }
    // Devices that take comments get the user's own live comments once each; one that leaves is
    // served again when it comes back.
    std::set<std::string> devices;
    for (const auto& peer : commentPeers_) {
        if (peer.supportsComments && peer.userId != author_.userID) {
            devices.insert(peer.deviceId);
        }
    }
    std::erase_if(commentsReplayedTo_, [&](const std::string& device) { return !devices.contains(device); });
    std::set<std::string> fresh;
    std::ranges::set_difference(devices, commentsReplayedTo_, std::inserter(fresh, fresh.end()));
    if (fresh.empty()) {
        return;
    }
    commentsReplayedTo_.insert(fresh.begin(), fresh.end());
    TaskHandle::start([&](const auto&) {
        return replayComments(store, live, *noteID, author_.deviceID, std::move(fresh));
    });
}

QCoro::Task<> CanvasModel::reconcileComments(std::shared_ptr<CommentStore> store, std::string conversationId,
                                             std::string noteId) {
    co_await queueLiveComments(store, noteId);
    co_await store->fetchThread(std::move(conversationId), std::move(noteId));
}

QCoro::Task<> CanvasModel::queueLiveComments(std::shared_ptr<CommentStore> store, std::string noteId) {
    const int64_t queued = co_await store->queueLiveComments(std::move(noteId));
    if (queued > 0) {
        store->notifyWatchers();
        store->scheduleSend();
    }
}

QCoro::Task<> CanvasModel::replayComments(std::shared_ptr<CommentStore> store,
                                          std::shared_ptr<LiveCanvasSession> live, std::string noteId,
                                          std::string deviceId, std::set<std::string> devices) {
    const auto own = co_await store->ownLiveComments(std::move(noteId), std::move(deviceId));
    const std::optional<std::set<std::string>> recipients(std::move(devices));
    for (const auto& comment : own) {
        live->sendComment(comment.commentId, comment.body, comment.clientCreatedAt, recipients);
    }
}

QCoro::Task<> CanvasModel::receiveLiveComment(IncomingLiveComment incoming) {
    const auto store = services_.comments;
    const auto noteID = commentNoteID();
    if (!store || !noteID || CommentLimits::rejection(incoming.body)) {
        co_return;
    }
    // Filed under the note open here, whatever note the peer named.
    NoteComment comment{.noteId = *noteID,
                        .commentId = std::move(incoming.commentId),
                        .authorUserId = std::move(incoming.by.userId),
                        .authorDeviceId = std::move(incoming.by.deviceId),
                        .body = std::move(incoming.body),
                        .clientCreatedAt = incoming.clientTimestampMillis,
                        .state = CommentState::live,
                        .sequence = std::nullopt,
                        .roomId = std::move(incoming.roomId)};
    QPointer<CanvasModel> self = this;
    const bool inserted = co_await store->storeLiveComment(comment, store->now());
    if (!inserted) {
        co_return;
    }
    store->notifyWatchers();
    if (self) {
        showCommentBubble(comment);
    }
}

void CanvasModel::showCommentBubble(const NoteComment& comment) {
    if (commentsOpen_) {
        return;
    }
    const auto& author = comment.authorUserId;
    if (auto job = commentBubbleJobs_.find(author); job != commentBubbleJobs_.end()) {
        job->second->cancel();
    }
    auto bubbles = commentBubbles_;
    bubbles.insert_or_assign(author, CommentBubble{comment.commentId, comment.body});
    assign(commentBubbles_, std::move(bubbles));
    commentBubbleJobs_.insert_or_assign(author, TaskHandle::start([&](auto handle) {
                                            return hideCommentBubble(std::move(handle), this, author,
                                                                     comment.commentId);
                                        }));
}

QCoro::Task<> CanvasModel::hideCommentBubble(std::shared_ptr<const TaskHandle> handle,
                                             QPointer<CanvasModel> model, std::string author,
                                             std::string commentId) {
    auto sleep = model->steadySleep();
    co_await sleep(bubbleShows);
    if (handle->isCancelled() || !model) {
        co_return;
    }
    const auto shown = model->commentBubbles_.find(author);
    if (shown == model->commentBubbles_.end() || shown->second.commentID != commentId) {
        co_return;
    }
    auto bubbles = model->commentBubbles_;
    bubbles.erase(author);
    model->assign(model->commentBubbles_, std::move(bubbles));
}

QCoro::Task<> CanvasModel::dropLiveComments(std::shared_ptr<CommentStore> store, std::string noteId) {
    co_await store->deleteLiveComments(std::move(noteId));
    store->notifyWatchers();
}

void CanvasModel::releaseLiveComments() {
    const auto& store = services_.comments;
    auto noteID = commentNoteID();
    if (!store || !noteID || !commentNotePosted()) {
        return;
    }
    TaskHandle::start([&](const auto&) { return queueLiveComments(store, std::move(*noteID)); });
}

void CanvasModel::liveNotePosted() {
    assign(postedLiveNote_, true);
    const auto noteID = commentNoteID();
    assign(canComment_, noteID.has_value());
    auto conversation = commentConversationID();
    if (services_.comments && noteID && conversation) {
        reconcileOnce(*noteID, *conversation);
    }
}

} // namespace orvi
