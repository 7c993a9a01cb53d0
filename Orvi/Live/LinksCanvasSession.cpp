#include "Orvi/Live/LinksCanvasSession.h"

#include "Orvi/Live/MainThreadExecutor.h"
#include "Orvi/Live/TaskBridges.h"

namespace orvi {

namespace {

std::set<std::string> ordered(const IdSet& ids) {
    return {ids.begin(), ids.end()};
}

LivePlacement placement(const Sticker& sticker) {
    return {.stickerId = sticker.stickerID,
            .imageId = sticker.imageID,
            .center = sticker.center,
            .width = sticker.width,
            .rotationDegrees = sticker.rotationDegrees,
            .aspectRatio = sticker.aspectRatio,
            .text = sticker.text,
            .frame = sticker.frame,
            .shape = sticker.shape};
}

Task<void> work(std::shared_ptr<LiveLinks> links, AsyncStream<LinksCanvasSession::Operation> operations) {
    while (auto operation = co_await operations.next()) {
        if (auto waiting = (*operation)(*links)) {
            co_await std::move(*waiting);
        }
    }
}

template <class T>
Task<void> forward(std::shared_ptr<LiveLinks> links, AsyncStream<T> (LiveLinks::*subscribe)(),
                   typename AsyncStream<T>::Continuation into) {
    auto source = ((*links).*subscribe)();
    while (auto value = co_await source.next()) {
        if (!into.yield(std::move(*value))) {
            co_return;
        }
    }
    into.finish();
}

void assignOnMain(std::weak_ptr<void> session, std::function<void()> assign) {
    static MainThreadExecutor mainThread;
    mainThread.post([session = std::move(session), assign = std::move(assign)] {
        if (session.lock()) {
            assign();
        }
    });
}

template <class Ids> Task<void> follow(std::shared_ptr<LiveLinks> links, std::weak_ptr<Ids> ids) {
    auto diagnostics = links->diagnosticsStream();
    while (co_await diagnostics.next()) {
        assignOnMain(ids, [ids, sessionID = links->currentSessionId(), roomID = links->activeRoomId()] {
            if (const auto held = ids.lock()) {
                held->sessionID = sessionID;
                held->roomID = roomID;
            }
        });
    }
}

Task<void> placeWithPicture(LiveLinks& links, LivePlacement placement, std::optional<std::string> imageId,
                            std::shared_ptr<CanvasPictures> pictures) {
    std::optional<std::vector<uint8_t>> bytes;
    if (imageId && pictures && links.needsImage(*imageId)) {
        std::function<QCoro::Task<std::optional<std::vector<uint8_t>>>()> load = [pictures, id = *imageId] {
            return pictures->pngData(id);
        };
        bytes = co_await onMainThread<std::optional<std::vector<uint8_t>>>(std::move(load));
    }
    links.placeSticker(placement, bytes);
}

} // namespace

LinksCanvasSession::LinksCanvasSession(std::shared_ptr<LiveLinks> links, std::shared_ptr<Executor> executor,
                                       std::shared_ptr<CanvasPictures> pictures,
                                       CachedConversations conversations)
    : LinksCanvasSession(std::move(links), std::move(executor), std::move(pictures), std::move(conversations),
                         AsyncStream<Operation>::make()) {}

LinksCanvasSession::LinksCanvasSession(std::shared_ptr<LiveLinks> links, std::shared_ptr<Executor> executor,
                                       std::shared_ptr<CanvasPictures> pictures,
                                       CachedConversations conversations, Queue queue)
    : links_(std::move(links)), executor_(std::move(executor)), pictures_(std::move(pictures)),
      conversations_(std::move(conversations)), queue_(std::move(queue.second)) {
    // The worker owns the queue's reading end and ends once the queue has finished and is drained.
    Job::start(executor_, work(links_, std::move(queue.first)));
    following_ = Job::start(executor_, follow(links_, std::weak_ptr<Ids>(ids_)));
}

LinksCanvasSession::~LinksCanvasSession() {
    queue_.finish();
    following_->cancel();
}

void LinksCanvasSession::join(const std::string& conversationId, const std::string& noteId) {
    // Joining views the note as well as keeping its connection: only a viewed note's room is
    // joined, and only the room's proven peers get the canvas's marks and show as participants.
    enqueueAtOnce([conversationId = conversationId, noteId = noteId](LiveLinks& links) {
        links.join(conversationId, noteId);
    });
}

void LinksCanvasSession::leave(const std::string& noteId, bool keepsWork) {
    enqueueAtOnce([noteId = noteId, keepsWork](LiveLinks& links) { links.leave(noteId, keepsWork); });
}

void LinksCanvasSession::send(const LiveStrokeOperation& operation) {
    enqueueAtOnce([operation = operation](LiveLinks& links) { links.sendStroke(operation); });
}

void LinksCanvasSession::placeSticker(const Sticker& sticker) {
    // What to place and which picture to offer are fixed now, not when the job runs.
    std::optional<std::string> imageId = sticker.hasImage() ? std::optional(sticker.imageID) : std::nullopt;
    enqueue(
        [placed = placement(sticker), imageId = std::move(imageId), pictures = pictures_](LiveLinks& links) {
            return std::optional(placeWithPicture(links, placed, imageId, pictures));
        });
}

void LinksCanvasSession::withdrawSticker(const std::string& stickerId) {
    enqueueAtOnce([stickerId = stickerId](LiveLinks& links) { links.withdrawSticker(stickerId); });
}

void LinksCanvasSession::placeFill(const Fill& fill) {
    enqueue([fill = fill](LiveLinks& links) { return std::optional(links.shareFill(fill)); });
}

void LinksCanvasSession::withdrawFill(const std::string& fillId) {
    enqueueAtOnce([fillId = fillId](LiveLinks& links) { links.withdrawFill(fillId); });
}

void LinksCanvasSession::editStyle(const StyleEdit& edit) {
    enqueueAtOnce([edit = edit](LiveLinks& links) { links.shareStyle(edit); });
}

void LinksCanvasSession::withdrawStyle(const std::string& editId) {
    enqueueAtOnce([editId = editId](LiveLinks& links) { links.withdrawStyle(editId); });
}

void LinksCanvasSession::commit(const IdSet& markIds, const IdSet& commentIds) {
    enqueueAtOnce([marks = ordered(markIds), comments = ordered(commentIds)](LiveLinks& links) {
        links.commitRoom(marks, comments);
    });
}

void LinksCanvasSession::acknowledge(const IdSet& markIds) {
    enqueueAtOnce([marks = ordered(markIds)](LiveLinks& links) { links.acknowledge(marks); });
}

void LinksCanvasSession::forgetDeparted() {
    enqueueAtOnce([](LiveLinks& links) { links.forgetDeparted(); });
}

void LinksCanvasSession::stepOut() {
    enqueueAtOnce([](LiveLinks& links) { links.stepOut(); });
}

void LinksCanvasSession::sendComment(const std::string& commentId, const std::string& body,
                                     int64_t clientTimestampMillis,
                                     const std::optional<std::set<std::string>>& recipientDevices) {
    enqueueAtOnce([commentId = commentId, body = body, clientTimestampMillis,
                   recipientDevices = recipientDevices](LiveLinks& links) {
        links.sendComment(commentId, body, clientTimestampMillis, recipientDevices);
    });
}

void LinksCanvasSession::sendIdeaRoll(IdeaAudience audience, int64_t index) {
    enqueueAtOnce([audience = std::string(rawValue(audience)), index](LiveLinks& links) {
        links.sendIdeaRoll(audience, index);
    });
}

template <class T>
AsyncStream<T> LinksCanvasSession::relay(AsyncStream<T> (LiveLinks::*subscribe)(),
                                         typename AsyncStream<T>::Buffering buffering) {
    auto [stream, continuation] = AsyncStream<T>::make(buffering);
    const auto relaying = Job::start(executor_, forward<T>(links_, subscribe, continuation));
    continuation.onTermination([relaying = std::weak_ptr<Job>(relaying)] {
        if (const auto job = relaying.lock()) {
            job->cancel();
        }
    });
    return std::move(stream);
}

namespace {
constexpr size_t newestKept = 64;
}

AsyncStream<SessionCanvas> LinksCanvasSession::canvasUpdates() {
    return relay(&LiveLinks::canvasStream, AsyncStream<SessionCanvas>::Buffering::newestOnly(newestKept));
}

AsyncStream<std::vector<PeerIdentity>> LinksCanvasSession::peerUpdates() {
    return relay(&LiveLinks::peersStream,
                 AsyncStream<std::vector<PeerIdentity>>::Buffering::newestOnly(newestKept));
}

AsyncStream<std::vector<LivePeer>> LinksCanvasSession::commentPeers() {
    return relay(&LiveLinks::commentPeersStream,
                 AsyncStream<std::vector<LivePeer>>::Buffering::newestOnly(newestKept));
}

// The event streams keep every element, as their sources do: a commit or comment lost to a slow
// reader would leave marks unsealed or a comment unsaved.
AsyncStream<RoomCommit> LinksCanvasSession::roomCommits() {
    return relay(&LiveLinks::commitsStream, AsyncStream<RoomCommit>::Buffering::all());
}

AsyncStream<IncomingLiveComment> LinksCanvasSession::incomingComments() {
    return relay(&LiveLinks::incomingCommentsStream, AsyncStream<IncomingLiveComment>::Buffering::all());
}

AsyncStream<IncomingIdeaRoll> LinksCanvasSession::ideaRolls() {
    return relay(&LiveLinks::incomingIdeaRollsStream, AsyncStream<IncomingIdeaRoll>::Buffering::all());
}

QCoro::Task<std::map<std::string, std::string>>
LinksCanvasSession::participantNames(std::string conversationId) {
    std::map<std::string, std::string> names;
    if (!conversations_) {
        co_return names;
    }
    const auto conversations = co_await conversations_();
    for (const auto& conversation : conversations) {
        if (conversation.conversationId != conversationId) {
            continue;
        }
        for (const auto& member : conversation.members) {
            names.emplace(member.userId, member.displayName);
        }
        break;
    }
    co_return names;
}

} // namespace orvi
