#include "Orvi/Canvas/Model/CanvasComments.h"

#include "Orvi/Canvas/Model/CanvasLive.h"
#include "Orvi/Canvas/Model/CanvasOpening.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include "Orvi/Canvas/Model/CanvasWriting.h"
#include "Orvi/Concurrency/MainThreadExecutor.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Drawing/CommentLimits.h"

#include <algorithm>

namespace orvi {

namespace {

Task<void> watchCommentPeers(AsyncStream<std::vector<LivePeer>> peers, CanvasComments& comments) {
    while (auto list = co_await peers.next()) {
        comments.commentPeersChanged(std::move(*list));
    }
}

Task<void> watchLiveComments(AsyncStream<IncomingLiveComment> incoming, CanvasComments& comments) {
    while (auto comment = co_await incoming.next()) {
        comments.takeLiveComment(std::move(*comment));
    }
}

} // namespace

std::optional<EntityID<NoteKind>> CanvasComments::commentNoteID() const {
    if (uses_.opening.note()) {
        return uses_.opening.note()->noteId;
    }
    if (uses_.opening.openedNoteID()) {
        return uses_.opening.openedNoteID();
    }
    // A fresh note's reserved identifier names no note yet: until the note is live or sent, it
    // has no thread.
    return uses_.live.liveNoteID();
}

bool CanvasComments::commentNotePosted() const {
    if (postedLiveNote_) {
        return true;
    }
    if (uses_.opening.note()) {
        return !uses_.opening.note()->live && uses_.opening.note()->currentSequence > 0;
    }
    return uses_.opening.openedNotePosted();
}

void CanvasComments::refreshCanComment() {
    assign(canComment_, commentNoteID().has_value());
}

int64_t CanvasComments::unseenCommentCount() const {
    if (commentsOpen_) {
        return 0;
    }
    return std::ranges::count_if(commentThread_, [this](const NoteComment& comment) {
        return comment.authorUserId != uses_.setup.author().userID &&
               comment.clientCreatedAt > commentReadAt_;
    });
}

void CanvasComments::setCommentDraft(std::string text) {
    assign(commentDraft_, std::move(text));
    if (commentProblem_) {
        assign(commentProblem_, std::nullopt);
    }
}

void CanvasComments::startCommentWatch() {
    const auto& store = uses_.setup.services().comments;
    if (!store || watching_) {
        return;
    }
    watching_ = true;
    watches_.start(
        followCanvasChanges(store->changes(), watches_.token(), [this] { return reloadCommentThread(); }));
    if (const auto& live = uses_.setup.services().live) {
        commentRoomTasks_ = {
            Job::start(MainThreadExecutor::shared(), watchCommentPeers(live->commentPeers(), *this)),
            Job::start(MainThreadExecutor::shared(), watchLiveComments(live->incomingComments(), *this))};
    }
    reloadThread();
}

void CanvasComments::stopCommentWatch() {
    watching_ = false;
    watches_.cancelAll();
    for (const auto& task : std::exchange(commentRoomTasks_, {})) {
        task->cancel();
    }
    incomingComments_.clear();
    bubbles_.cancelAll();
}

void CanvasComments::endWork() {
    watches_.end();
    bubbles_.end();
    tasks_.end();
}

QCoro::Task<> CanvasComments::reloadCommentThread() {
    auto store = uses_.setup.services().comments;
    auto noteID = commentNoteID();
    if (store && noteID) {
        auto ofNote = *noteID;
        auto thread = co_await store->commentThread(std::move(ofNote));
        assign(commentThread_, std::move(thread));
        auto times = co_await store->commentReadTimes();
        const auto read = times.find(*noteID);
        assign(commentReadAt_, read == times.end() ? int64_t(0) : read->second);
    } else {
        assign(commentThread_, std::vector<NoteComment>{});
    }
    refreshCanComment();
}

void CanvasComments::openComments() {
    const auto& store = uses_.setup.services().comments;
    if (!store || commentsOpen_ || (uses_.setup.target().isScratch() && !commentNoteID())) {
        return;
    }
    uses_.text.finishWriting();
    bubbles_.cancelAll();
    assign(commentBubbles_, std::map<std::string, CommentBubble>{});
    if (commentProblem_) {
        assign(commentProblem_, std::nullopt);
    }
    assign(commentsOpen_, true);
    if (auto noteID = commentNoteID()) {
        tasks_.start(markThreadRead(store, std::move(*noteID)));
    }
    // The authors' names for the thread, when the room has not told them yet.
    const auto& live = uses_.setup.services().live;
    auto conversation = commentConversationID();
    if (uses_.live.participantNames().empty() && live && conversation) {
        tasks_.start(uses_.live.loadParticipantNames(live, std::move(*conversation)));
    }
}

void CanvasComments::closeComments() {
    assign(commentsOpen_, false);
    if (commentProblem_) {
        assign(commentProblem_, std::nullopt);
    }
    auto noteID = commentNoteID();
    if (uses_.setup.services().comments && noteID) {
        tasks_.start(markThreadRead(uses_.setup.services().comments, std::move(*noteID)));
    }
}

QCoro::Task<> CanvasComments::markThreadRead(std::shared_ptr<CommentStore> store, EntityID<NoteKind> noteId) {
    const int64_t now = store->now();
    co_await store->markCommentsRead(std::move(noteId), now);
    // The watch brings the new read time in.
    store->notifyWatchers();
}

void CanvasComments::sendComment() {
    const auto& store = uses_.setup.services().comments;
    const auto noteID = commentNoteID();
    if (!store || !canComment_ || commentSending_ || !noteID) {
        return;
    }
    assign(commentSending_, true);
    // Comments on a note the server holds go there, unless someone in the room can read them now;
    // until then they stay with the note's live room.
    const auto& live = uses_.setup.services().live;
    const auto room = live ? live->roomID() : std::nullopt;
    const bool queued = commentNotePosted() &&
                        !(room && LiveCommentPolicy::canCompose(uses_.setup.author().userID, commentPeers_));
    NoteComment comment{.noteId = *noteID,
                        .commentId = newLowerCaseUUID(),
                        .authorUserId = uses_.setup.author().userID,
                        .authorDeviceId = uses_.setup.author().deviceID,
                        .body = commentDraft_,
                        .clientCreatedAt = 0,
                        .state = queued ? CommentState::queued : CommentState::live,
                        .sequence = std::nullopt,
                        .roomId = queued ? std::nullopt : room};
    tasks_.start(fileComment(store, std::move(comment), queued));
}

void CanvasComments::retryBlockedComments() {
    if (auto store = uses_.setup.services().comments) {
        tasks_.start(store->requeueBlocked());
    }
}

QCoro::Task<> CanvasComments::fileComment(std::shared_ptr<CommentStore> store, NoteComment comment,
                                          bool queued) {
    if (CommentLimits::rejection(comment.body)) {
        // The text stays for the user to mend, without a problem line.
        assign(commentSending_, false);
        co_return;
    }
    const int64_t now = store->now();
    comment.clientCreatedAt = now;
    const CommentFiling filed = co_await store->storeComment(comment, queued, now);
    if (filed == CommentFiling::stored) {
        store->notifyWatchers();
        if (queued) {
            store->scheduleSend();
        }
    }
    switch (filed) {
    case CommentFiling::stored:
        if (const auto& live = uses_.setup.services().live; live && !queued) {
            live->sendComment(comment.commentId, comment.body, comment.clientCreatedAt, std::nullopt);
        }
        assign(commentDraft_, std::string());
        assign(commentProblem_, std::nullopt);
        break;
    case CommentFiling::threadFull:
        assign(commentProblem_, CommentProblem::threadFull);
        break;
    case CommentFiling::failed:
        assign(commentProblem_, CommentProblem::failed);
        break;
    }
    assign(commentSending_, false);
}

namespace {

// How long a live comment shows beside its author.
constexpr std::chrono::milliseconds bubbleShows{5000};

} // namespace

std::optional<EntityID<ConversationKind>> CanvasComments::commentConversationID() const {
    if (uses_.opening.note()) {
        return uses_.opening.note()->conversationId;
    }
    const auto& hold = uses_.setup.services().freshNote;
    auto held = hold ? hold->heldNote() : std::nullopt;
    return held ? std::optional(held->conversationId) : std::nullopt;
}

void CanvasComments::reconcileOnce(const EntityID<NoteKind>& noteId,
                                   const EntityID<ConversationKind>& conversationId) {
    if (commentsReconciled_.insert(noteId).second) {
        tasks_.start(reconcileComments(uses_.setup.services().comments, conversationId, noteId));
    }
}

void CanvasComments::commentPeersChanged(std::vector<LivePeer> peers) {
    Q_ASSERT(onCanvasThread());
    const bool couldCompose = LiveCommentPolicy::canCompose(uses_.setup.author().userID, commentPeers_);
    assign(commentPeers_, std::move(peers));
    const auto noteID = commentNoteID();
    assign(canComment_, noteID.has_value());
    const auto& store = uses_.setup.services().comments;
    const auto& live = uses_.setup.services().live;
    if (!store || !live || !noteID) {
        return;
    }
    if (commentNotePosted()) {
        if (auto conversation = commentConversationID()) {
            reconcileOnce(*noteID, *conversation);
        }
        // The last one who could read them live left: the server carries them from now on.
        if (couldCompose && !LiveCommentPolicy::canCompose(uses_.setup.author().userID, commentPeers_)) {
            tasks_.start(queueLiveComments(store, *noteID));
        }
    }
    // Devices that take comments get the user's own live comments once each; one that leaves is
    // served again when it comes back.
    std::set<std::string> devices;
    for (const auto& peer : commentPeers_) {
        if (peer.supportsComments && peer.userId != uses_.setup.author().userID) {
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
    tasks_.start(replayComments(store, live, *noteID, uses_.setup.author().deviceID, std::move(fresh)));
}

QCoro::Task<> CanvasComments::reconcileComments(std::shared_ptr<CommentStore> store,
                                                EntityID<ConversationKind> conversationId,
                                                EntityID<NoteKind> noteId) {
    co_await queueLiveComments(store, noteId);
    co_await store->fetchThread(std::move(conversationId), std::move(noteId));
}

QCoro::Task<> CanvasComments::queueLiveComments(std::shared_ptr<CommentStore> store,
                                                EntityID<NoteKind> noteId) {
    const int64_t queued = co_await store->queueLiveComments(std::move(noteId));
    if (queued > 0) {
        store->notifyWatchers();
        store->scheduleSend();
    }
}

QCoro::Task<> CanvasComments::replayComments(std::shared_ptr<CommentStore> store,
                                             std::shared_ptr<LiveCanvasSession> live,
                                             EntityID<NoteKind> noteId, std::string deviceId,
                                             std::set<std::string> devices) {
    const auto own = co_await store->ownLiveComments(std::move(noteId), std::move(deviceId));
    const std::optional<std::set<std::string>> recipients(std::move(devices));
    for (const auto& comment : own) {
        live->sendComment(comment.commentId, comment.body, comment.clientCreatedAt, recipients);
    }
}

void CanvasComments::takeLiveComment(IncomingLiveComment comment) {
    incomingComments_.push_back(std::move(comment));
    if (!receivingComments_) {
        receivingComments_ = true;
        tasks_.start(receiveLiveComments());
    }
}

QCoro::Task<> CanvasComments::receiveLiveComments() {
    while (!incomingComments_.empty()) {
        auto comment = std::move(incomingComments_.front());
        incomingComments_.pop_front();
        co_await receiveLiveComment(std::move(comment));
    }
    receivingComments_ = false;
}

QCoro::Task<> CanvasComments::receiveLiveComment(IncomingLiveComment incoming) {
    const auto store = uses_.setup.services().comments;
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
    const bool inserted = co_await store->storeLiveComment(comment, store->now());
    if (!inserted) {
        co_return;
    }
    store->notifyWatchers();
    showCommentBubble(comment);
}

void CanvasComments::showCommentBubble(const NoteComment& comment) {
    if (commentsOpen_) {
        return;
    }
    const auto& author = comment.authorUserId;
    auto bubbles = commentBubbles_;
    bubbles.insert_or_assign(author, CommentBubble{comment.commentId, comment.body});
    assign(commentBubbles_, std::move(bubbles));
    // An author's newer bubble takes the place of the older, whose time then ends on nothing.
    bubbles_.start(hideCommentBubble(author, comment.commentId, bubbles_.token()));
}

QCoro::Task<> CanvasComments::hideCommentBubble(std::string author, std::string commentId,
                                                CancellationToken token) {
    auto sleep = uses_.setup.steadySleep();
    co_await sleep(bubbleShows);
    if (token.isCancelled()) {
        co_return;
    }
    const auto shown = commentBubbles_.find(author);
    if (shown == commentBubbles_.end() || shown->second.commentID != commentId) {
        co_return;
    }
    auto bubbles = commentBubbles_;
    bubbles.erase(author);
    assign(commentBubbles_, std::move(bubbles));
}

QCoro::Task<> CanvasComments::dropLiveComments(std::shared_ptr<CommentStore> store,
                                               EntityID<NoteKind> noteId) {
    co_await store->deleteLiveComments(std::move(noteId));
    store->notifyWatchers();
}

void CanvasComments::releaseLiveComments() {
    const auto& store = uses_.setup.services().comments;
    auto noteID = commentNoteID();
    if (!store || !noteID || !commentNotePosted()) {
        return;
    }
    tasks_.start(queueLiveComments(store, std::move(*noteID)));
}

void CanvasComments::liveNotePosted() {
    assign(postedLiveNote_, true);
    const auto noteID = commentNoteID();
    assign(canComment_, noteID.has_value());
    auto conversation = commentConversationID();
    if (uses_.setup.services().comments && noteID && conversation) {
        reconcileOnce(*noteID, *conversation);
    }
}

} // namespace orvi
