#include "Orvi/Canvas/CanvasModel.h"
#include "Orvi/Concurrency/MainThreadExecutor.h"
#include "Orvi/Concurrency/TaskBridges.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Drawing/CommentLimits.h"

#include <algorithm>

namespace orvi {

namespace {

Task<void> watchCommentPeers(AsyncStream<std::vector<LivePeer>> peers, QPointer<CanvasModel> model) {
    while (auto list = co_await peers.next()) {
        if (model) {
            model->commentPeersChanged(std::move(*list));
        }
    }
}

QCoro::Task<bool> receive(QPointer<CanvasModel> model, IncomingLiveComment comment) {
    if (model) {
        co_await model->receiveLiveComment(std::move(comment));
    }
    co_return true;
}

// One comment at a time, each stored before the next is taken.
Task<void> watchLiveComments(AsyncStream<IncomingLiveComment> comments, QPointer<CanvasModel> model) {
    while (auto comment = co_await comments.next()) {
        if (!model) {
            continue;
        }
        std::function<QCoro::Task<bool>()> filing = [model, incoming = std::move(*comment)] {
            return receive(model, incoming);
        };
        co_await onMainThread<bool>(std::move(filing));
    }
}

} // namespace

std::optional<std::string> CanvasModel::commentNoteID() const {
    if (note_) {
        return note_->noteId;
    }
    if (openedNoteID_) {
        return openedNoteID_;
    }
    // A fresh note's reserved identifier names no note yet: until the note is live or sent, it
    // has no thread.
    return liveNoteID_;
}

bool CanvasModel::commentNotePosted() const {
    if (postedLiveNote_) {
        return true;
    }
    if (note_) {
        return !note_->live && note_->currentSequence > 0;
    }
    return openedNotePosted_;
}

int64_t CanvasModel::unseenCommentCount() const {
    if (commentsOpen_) {
        return 0;
    }
    return std::ranges::count_if(commentThread_, [this](const NoteComment& comment) {
        return comment.authorUserId != author_.userID && comment.clientCreatedAt > commentReadAt_;
    });
}

void CanvasModel::setCommentDraft(std::string text) {
    assign(commentDraft_, std::move(text));
    if (commentProblem_) {
        assign(commentProblem_, std::nullopt);
    }
}

void CanvasModel::startCommentWatch() {
    const auto& store = services_.comments;
    if (!store || !commentTasks_.empty()) {
        return;
    }
    QPointer<CanvasModel> self = this;
    commentTasks_.push_back(TaskHandle::start([self, changes = store->changes()](auto handle) mutable {
        return watchCommentStore(std::move(handle), self, std::move(changes));
    }));
    if (const auto& live = services_.live) {
        commentRoomTasks_ = {
            Job::start(MainThreadExecutor::shared(), watchCommentPeers(live->commentPeers(), self)),
            Job::start(MainThreadExecutor::shared(), watchLiveComments(live->incomingComments(), self))};
    }
    TaskHandle::start([this](const auto&) { return reloadCommentThread(); });
}

void CanvasModel::stopCommentWatch() {
    for (const auto& task : std::exchange(commentTasks_, {})) {
        task->cancel();
    }
    for (const auto& task : std::exchange(commentRoomTasks_, {})) {
        task->cancel();
    }
    for (const auto& [author, job] : std::exchange(commentBubbleJobs_, {})) {
        job->cancel();
    }
}

QCoro::Task<> CanvasModel::watchCommentStore(std::shared_ptr<const TaskHandle> handle,
                                             QPointer<CanvasModel> model, BoundedStream<Change> changes) {
    co_await followChanges(std::move(handle), std::move(model), std::move(changes),
                           &CanvasModel::reloadCommentThread);
}

QCoro::Task<> CanvasModel::reloadCommentThread() {
    QPointer<CanvasModel> self = this;
    auto store = services_.comments;
    auto noteID = commentNoteID();
    if (store && noteID) {
        auto ofNote = *noteID;
        auto thread = co_await store->commentThread(std::move(ofNote));
        if (!self) {
            co_return;
        }
        assign(commentThread_, std::move(thread));
        auto times = co_await store->commentReadTimes();
        if (!self) {
            co_return;
        }
        const auto read = times.find(*noteID);
        assign(commentReadAt_, read == times.end() ? int64_t(0) : read->second);
    } else {
        assign(commentThread_, std::vector<NoteComment>{});
    }
    assign(canComment_, commentNoteID().has_value());
}

void CanvasModel::openComments() {
    const auto& store = services_.comments;
    if (!store || commentsOpen_ || (target_.isScratch() && !commentNoteID())) {
        return;
    }
    finishWriting();
    for (const auto& [author, job] : std::exchange(commentBubbleJobs_, {})) {
        job->cancel();
    }
    assign(commentBubbles_, std::map<std::string, CommentBubble>{});
    if (commentProblem_) {
        assign(commentProblem_, std::nullopt);
    }
    assign(commentsOpen_, true);
    if (auto noteID = commentNoteID()) {
        TaskHandle::start([&](const auto&) { return markThreadRead(store, std::move(*noteID)); });
    }
    // The authors' names for the thread, when the room has not told them yet.
    const auto& live = services_.live;
    auto conversation = commentConversationID();
    if (participantNames_.empty() && live && conversation) {
        TaskHandle::start(
            [&](const auto&) { return loadParticipantNames(this, live, std::move(*conversation)); });
    }
}

void CanvasModel::closeComments() {
    assign(commentsOpen_, false);
    if (commentProblem_) {
        assign(commentProblem_, std::nullopt);
    }
    auto noteID = commentNoteID();
    if (services_.comments && noteID) {
        TaskHandle::start(
            [&](const auto&) { return markThreadRead(services_.comments, std::move(*noteID)); });
    }
}

QCoro::Task<> CanvasModel::markThreadRead(std::shared_ptr<CommentStore> store, std::string noteId) {
    const int64_t now = store->now();
    co_await store->markCommentsRead(std::move(noteId), now);
    // The watch brings the new read time in.
    store->notifyWatchers();
}

void CanvasModel::sendComment() {
    const auto& store = services_.comments;
    const auto noteID = commentNoteID();
    if (!store || !canComment_ || commentSending_ || !noteID) {
        return;
    }
    assign(commentSending_, true);
    // Comments on a note the server holds go there, unless someone in the room can read them now;
    // until then they stay with the note's live room.
    const auto& live = services_.live;
    const auto room = live ? live->roomID() : std::nullopt;
    const bool queued =
        commentNotePosted() && !(room && LiveCommentPolicy::canCompose(author_.userID, commentPeers_));
    NoteComment comment{.noteId = *noteID,
                        .commentId = newLowerCaseUUID(),
                        .authorUserId = author_.userID,
                        .authorDeviceId = author_.deviceID,
                        .body = commentDraft_,
                        .clientCreatedAt = 0,
                        .state = queued ? CommentState::queued : CommentState::live,
                        .sequence = std::nullopt,
                        .roomId = queued ? std::nullopt : room};
    TaskHandle::start([&](const auto&) { return fileComment(this, store, std::move(comment), queued); });
}

QCoro::Task<> CanvasModel::fileComment(QPointer<CanvasModel> model, std::shared_ptr<CommentStore> store,
                                       NoteComment comment, bool queued) {
    if (CommentLimits::rejection(comment.body)) {
        // The text stays for the user to mend, without a problem line.
        if (model) {
            model->assign(model->commentSending_, false);
        }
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
    if (!model) {
        co_return;
    }
    switch (filed) {
    case CommentFiling::stored:
        if (const auto& live = model->services_.live; live && !queued) {
            live->sendComment(comment.commentId, comment.body, comment.clientCreatedAt, std::nullopt);
        }
        model->assign(model->commentDraft_, std::string());
        model->assign(model->commentProblem_, std::nullopt);
        break;
    case CommentFiling::threadFull:
        model->assign(model->commentProblem_, CommentProblem::threadFull);
        break;
    case CommentFiling::failed:
        model->assign(model->commentProblem_, CommentProblem::failed);
        break;
    }
    model->assign(model->commentSending_, false);
}

} // namespace orvi
