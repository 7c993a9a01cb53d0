#include "Orvi/Live/LinksCanvasSession.h"

#include "Orvi/Concurrency/MainThreadExecutor.h"
#include "Orvi/Concurrency/TaskBridges.h"

#include <deque>
#include <mutex>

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

// The links' session and room ids, as the canvas of `joined` reads them: none while the session
// serves another note, whose room a post or a comment of this canvas must not name. On the links'
// executor.
template <class Ids>
void publishIds(const LiveLinks& links, std::weak_ptr<Ids> ids, const std::string& joined) {
    const bool serves = !joined.empty() && links.currentSessionNoteId() == joined;
    assignOnMain(ids, [ids, sessionID = serves ? links.currentSessionId() : std::nullopt,
                       roomID = serves ? links.activeRoomId() : std::nullopt] {
        if (const auto held = ids.lock()) {
            held->sessionID = sessionID;
            held->roomID = roomID;
        }
    });
}

template <class Ids, class Joined>
Task<void> follow(std::shared_ptr<LiveLinks> links, std::weak_ptr<Ids> ids, std::shared_ptr<Joined> joined) {
    auto diagnostics = links->diagnosticsStream();
    while (const auto changed = co_await diagnostics.next()) {
        publishIds(*links, ids, joined->get());
    }
}

// The canvases of the joined note's room only.
template <class Joined>
Task<void> forwardCanvases(std::shared_ptr<LiveLinks> links, std::shared_ptr<Joined> joined,
                           AsyncStream<SessionCanvas>::Continuation into) {
    auto source = links->noteCanvasStream();
    while (auto value = co_await source.next()) {
        const std::string note = joined->get();
        if (note.empty() || value->noteId != note) {
            continue;
        }
        if (!into.yield(std::move(value->canvas))) {
            co_return;
        }
    }
    into.finish();
}

Task<void> placeWithPicture(LiveLinks& links, LivePlacement placement, std::optional<std::string> imageId,
                            std::shared_ptr<CanvasPictures> pictures, MainThreadScope mainThread) {
    std::optional<std::vector<uint8_t>> bytes;
    if (imageId && pictures && links.needsImage(*imageId)) {
        using Bytes = std::optional<std::vector<uint8_t>>;
        bridge::MainThreadCall<Bytes> load = [pictures, id = *imageId](const CancellationToken&) {
            return pictures->pngData(id);
        };
        bytes = (co_await onMainThread<Bytes>(mainThread, std::move(load))).value_or(std::nullopt);
    }
    links.placeSticker(placement, bytes);
}

} // namespace

// The jobs in call order. One drain at a time, on the links' executor, runs the jobs that end at once
// back to back; a job that waits hands the drain on to the end of its task, so the next job starts only
// then. A drain posted or handed on holds the queue, and so the links, until no job is left.
struct LinksCanvasSession::Queue : std::enable_shared_from_this<Queue> {
    Queue(std::shared_ptr<LiveLinks> links, const std::shared_ptr<Executor>& executor)
        : links(std::move(links)), executor(executor) {}

    const std::shared_ptr<LiveLinks> links;
    // An executor's last owner may be work it runs, so the queue never holds it beyond a call.
    const std::weak_ptr<Executor> executor;
    std::mutex lock;
    std::deque<Operation> jobs;
    bool draining = false;         // a drain is posted, running or handed on
    std::shared_ptr<Job> handedOn; // the drain waiting for a job's task to end; on the executor

    // True when the caller is to post a drain: none is posted, running or handed on.
    bool add(Operation job) {
        const std::lock_guard guard(lock);
        jobs.push_back(std::move(job));
        return !std::exchange(draining, true);
    }

    // On the executor.
    void drain() {
        for (;;) {
            Operation job;
            {
                const std::lock_guard guard(lock);
                if (jobs.empty()) {
                    draining = false;
                    return;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            if (auto waiting = job(*links)) {
                if (const auto running = executor.lock()) {
                    handedOn = Job::start(running, drainAfter(std::move(*waiting), shared_from_this()));
                }
                return;
            }
        }
    }

    static Task<void> drainAfter(Task<void> waiting, std::shared_ptr<Queue> queue) {
        co_await std::move(waiting);
        queue->drain();
    }
};

LinksCanvasSession::LinksCanvasSession(const LinksAccess& live, std::shared_ptr<CanvasPictures> pictures,
                                       CachedConversations conversations)
    : links_(live.links), executor_(live.executor), mainThread_(live.mainThread),
      pictures_(std::move(pictures)), conversations_(std::move(conversations)),
      queue_(std::make_shared<Queue>(links_, executor_)) {
    following_ = Job::start(executor_, follow(links_, std::weak_ptr<Ids>(ids_), joined_));
}

LinksCanvasSession::~LinksCanvasSession() {
    following_->cancel();
}

void LinksCanvasSession::enqueue(Operation operation) {
    if (queue_->add(std::move(operation))) {
        executor_->post([queue = queue_] { queue->drain(); });
    }
}

void LinksCanvasSession::join(const EntityID<ConversationKind>& conversationId,
                              const EntityID<NoteKind>& noteId) {
    // Joining views the note as well as keeping its connection: only a viewed note's room is
    // joined, and only the room's proven peers get the canvas's marks and show as participants.
    enqueue([conversationId, noteId, joined = joined_,
             ids = std::weak_ptr<Ids>(ids_)](LiveLinks& links) -> std::optional<Task<void>> {
        {
            const std::lock_guard guard(joined->lock);
            joined->noteId = noteId;
        }
        links.join(conversationId, noteId);
        publishIds(links, ids, noteId);
        return std::nullopt;
    });
}

void LinksCanvasSession::leave(const EntityID<NoteKind>& noteId, bool keepsWork) {
    enqueueCall<&LiveLinks::leave>(noteId, keepsWork);
}

void LinksCanvasSession::send(const LiveStrokeOperation& operation) {
    enqueueCall<&LiveLinks::sendStroke>(operation);
}

void LinksCanvasSession::placeSticker(const Sticker& sticker) {
    // What to place and which picture to offer are fixed now, not when the job runs.
    std::optional<std::string> imageId = sticker.hasImage() ? std::optional(sticker.imageID) : std::nullopt;
    enqueue([placed = placement(sticker), imageId = std::move(imageId), pictures = pictures_,
             mainThread = mainThread_](LiveLinks& links) {
        return std::optional(placeWithPicture(links, placed, imageId, pictures, mainThread));
    });
}

void LinksCanvasSession::withdrawSticker(const std::string& stickerId) {
    enqueueCall<&LiveLinks::withdrawSticker>(stickerId);
}

void LinksCanvasSession::placeFill(const Fill& fill) {
    enqueue([fill = fill](LiveLinks& links) { return std::optional(links.shareFill(fill)); });
}

void LinksCanvasSession::withdrawFill(const std::string& fillId) {
    enqueueCall<&LiveLinks::withdrawFill>(fillId);
}

void LinksCanvasSession::editStyle(const StyleEdit& edit) {
    enqueueCall<&LiveLinks::shareStyle>(edit);
}

void LinksCanvasSession::withdrawStyle(const std::string& editId) {
    enqueueCall<&LiveLinks::withdrawStyle>(editId);
}

void LinksCanvasSession::commit(const IdSet& markIds, const IdSet& commentIds) {
    enqueueCall<&LiveLinks::commitRoom>(ordered(markIds), ordered(commentIds));
}

void LinksCanvasSession::acknowledge(const IdSet& markIds) {
    enqueueCall<&LiveLinks::acknowledge>(ordered(markIds));
}

void LinksCanvasSession::forgetDeparted() {
    enqueueCall<&LiveLinks::forgetDeparted>();
}

void LinksCanvasSession::stepOut() {
    enqueueCall<&LiveLinks::stepOut>();
}

void LinksCanvasSession::sendComment(const std::string& commentId, const std::string& body,
                                     int64_t clientTimestampMillis,
                                     const std::optional<std::set<std::string>>& recipientDevices) {
    enqueueCall<&LiveLinks::sendComment>(commentId, body, clientTimestampMillis, recipientDevices);
}

void LinksCanvasSession::sendIdeaRoll(IdeaAudience audience, int64_t index) {
    enqueueCall<&LiveLinks::sendIdeaRoll>(std::string(rawValue(audience)), index);
}

namespace {

// A reader that drops its stream cancels the job relaying into it.
template <class T>
void cancelWithReader(typename AsyncStream<T>::Continuation& into, const std::shared_ptr<Job>& job) {
    into.onTermination([relaying = std::weak_ptr<Job>(job)] {
        if (const auto running = relaying.lock()) {
            running->cancel();
        }
    });
}

} // namespace

template <class T>
AsyncStream<T> LinksCanvasSession::relay(AsyncStream<T> (LiveLinks::*subscribe)(),
                                         typename AsyncStream<T>::Buffering buffering) {
    auto [stream, continuation] = AsyncStream<T>::make(buffering);
    cancelWithReader<T>(continuation, Job::start(executor_, forward<T>(links_, subscribe, continuation)));
    return std::move(stream);
}

namespace {
constexpr size_t newestKept = 64;
}

AsyncStream<SessionCanvas> LinksCanvasSession::canvasUpdates() {
    auto [stream, continuation] =
        AsyncStream<SessionCanvas>::make(AsyncStream<SessionCanvas>::Buffering::newestOnly(newestKept));
    cancelWithReader<SessionCanvas>(continuation,
                                    Job::start(executor_, forwardCanvases(links_, joined_, continuation)));
    return std::move(stream);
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
LinksCanvasSession::participantNames(EntityID<ConversationKind> conversationId) {
    std::map<std::string, std::string> names;
    if (!conversations_) {
        co_return names;
    }
    const auto conversations = co_await conversations_();
    for (const auto& conversation : conversations) {
        if (conversation.conversationId.rawValue != conversationId) {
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
