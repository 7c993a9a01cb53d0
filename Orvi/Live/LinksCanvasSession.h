#pragma once

#include "Orvi/Canvas/Ports/CanvasPictures.h"
#include "Orvi/Canvas/Ports/LiveCanvasSession.h"
#include "Orvi/Domain/Conversation.h"
#include "Orvi/Live/LinksAccess.h"
#include "OrviCore/Concurrency/Executor.h"
#include "OrviLive/LiveLinks.h"

#include <functional>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

namespace orvi {

// The canvas's live session over the app's one LiveLinks: every call that changes the room becomes
// a job of one queue, which runs the jobs on the links' executor strictly in call order, each to its
// end, so the links see the canvas's operations as it made them. Beside the queue, a follower keeps
// the session and room ids for the canvas to read, and each subscription is a relay of a links
// stream. The links outlive any one canvas and keep a note's room a while after it closed: the
// canvas hears only of the note it joined, its room's canvas and the ids of the session serving it,
// and before it joined one, of none. Releasing the session lets the queued jobs still run. Main
// thread.
class LinksCanvasSession : public LiveCanvasSession {
  public:
    // The cached conversation list, where participants' names come from (the conversation
    // repository's).
    using CachedConversations = std::function<QCoro::Task<std::vector<Conversation>>()>;

    // `executor` is the links' own; `pictures` and `conversations` may be absent.
    LinksCanvasSession(const LinksAccess& live, std::shared_ptr<CanvasPictures> pictures,
                       CachedConversations conversations);
    ~LinksCanvasSession() override;
    LinksCanvasSession(const LinksCanvasSession&) = delete;
    LinksCanvasSession& operator=(const LinksCanvasSession&) = delete;

    void join(const EntityID<ConversationKind>& conversationId, const EntityID<NoteKind>& noteId) override;
    void leave(const EntityID<NoteKind>& noteId, bool keepsWork) override;
    void send(const LiveStrokeOperation& operation) override;
    void placeSticker(const Sticker& sticker) override;
    void withdrawSticker(const std::string& stickerId) override;
    void placeFill(const Fill& fill) override;
    void withdrawFill(const std::string& fillId) override;
    void editStyle(const StyleEdit& edit) override;
    void withdrawStyle(const std::string& editId) override;
    void commit(const IdSet& markIds, const IdSet& commentIds) override;
    void acknowledge(const IdSet& markIds) override;
    void forgetDeparted() override;
    void stepOut() override;

    std::optional<std::string> sessionID() const override { return ids_->sessionID; }
    std::optional<std::string> roomID() const override { return ids_->roomID; }

    AsyncStream<SessionCanvas> canvasUpdates() override;
    AsyncStream<std::vector<PeerIdentity>> peerUpdates() override;
    AsyncStream<RoomCommit> roomCommits() override;
    AsyncStream<std::vector<LivePeer>> commentPeers() override;
    AsyncStream<IncomingLiveComment> incomingComments() override;
    void sendComment(const std::string& commentId, const std::string& body, int64_t clientTimestampMillis,
                     const std::optional<std::set<std::string>>& recipientDevices) override;
    AsyncStream<IncomingIdeaRoll> ideaRolls() override;
    void sendIdeaRoll(IdeaAudience audience, int64_t index) override;
    QCoro::Task<std::map<std::string, std::string>>
    participantNames(EntityID<ConversationKind> conversationId) override;

    // One queued operation; it holds what it needs by value, never the session. Most end at once;
    // one that waits for something gives the task the queue awaits before the next.
    using Operation = InlineFunction<std::optional<Task<void>>(LiveLinks& links)>;

  private:
    struct Queue;
    struct Ids {
        std::optional<std::string> sessionID;
        std::optional<std::string> roomID;
    };
    // The note this canvas joined last, set as its join runs on the links' executor; read there.
    struct Joined {
        std::mutex lock;
        EntityID<NoteKind> noteId;
        std::string get() {
            const std::lock_guard guard(lock);
            return noteId;
        }
    };

    // An operation that ends at once: one call of the links with the arguments it holds.
    template <auto call, class... Arguments> struct Call {
        template <class... Given>
        explicit Call(Given&&... given) : arguments(std::forward<Given>(given)...) {}
        std::optional<Task<void>> operator()(LiveLinks& links) {
            std::apply([&links](Arguments&... held) { (links.*call)(held...); }, arguments);
            return std::nullopt;
        }
        std::tuple<Arguments...> arguments;
    };

    void enqueue(Operation operation);
    // Queues `call` with its arguments, each copied once, straight into the queued operation.
    template <auto call, class... Arguments> void enqueueCall(Arguments&&... arguments) {
        enqueue(Operation(std::in_place_type<Call<call, std::decay_t<Arguments>...>>,
                          std::forward<Arguments>(arguments)...));
    }
    template <class T>
    AsyncStream<T> relay(AsyncStream<T> (LiveLinks::*subscribe)(),
                         typename AsyncStream<T>::Buffering buffering);

    const std::shared_ptr<LiveLinks> links_;
    const std::shared_ptr<Executor> executor_;
    const MainThreadScope mainThread_;
    const std::shared_ptr<CanvasPictures> pictures_;
    const CachedConversations conversations_;
    const std::shared_ptr<Queue> queue_;
    std::shared_ptr<Ids> ids_ = std::make_shared<Ids>();
    const std::shared_ptr<Joined> joined_ = std::make_shared<Joined>();
    std::shared_ptr<Job> following_;
};

} // namespace orvi
