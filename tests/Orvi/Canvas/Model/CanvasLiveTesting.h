#pragma once

#include "Orvi/Canvas/Ports/LiveCanvasSession.h"
#include "Orvi/Concurrency/Latch.h"
#include "tests/Orvi/Canvas/Model/CanvasTesting.h"

#include <QTest>

#include <chrono>
#include <string>
#include <vector>

namespace orvi::testing {

// A live session that writes down every call as a line and lets the test play the room: each
// subscription is a stream the test feeds.
class RecordingLive : public LiveCanvasSession {
  public:
    void join(const EntityID<ConversationKind>& conversation, const EntityID<NoteKind>& note) override {
        calls.push_back("join " + conversation.rawValue + " " + note.rawValue);
    }
    void leave(const EntityID<NoteKind>& note, bool keepsWork) override {
        calls.push_back("leave " + note.rawValue + (keepsWork ? " keeping" : ""));
    }
    void send(const LiveStrokeOperation& operation) override {
        sent.push_back(operation);
        std::visit(
            [&](const auto& each) {
                using Case = std::decay_t<decltype(each)>;
                if constexpr (std::is_same_v<Case, LiveStrokeOperation::Begin>) {
                    calls.push_back("begin " + each.strokeId + " " + std::to_string(each.points.size()));
                } else if constexpr (std::is_same_v<Case, LiveStrokeOperation::Points>) {
                    calls.push_back("points " + each.strokeId + " " + std::to_string(each.points.size()));
                } else if constexpr (std::is_same_v<Case, LiveStrokeOperation::End>) {
                    calls.push_back("end " + each.strokeId);
                } else {
                    calls.push_back("cancel " + each.strokeId);
                }
            },
            operation.value);
    }
    void placeSticker(const Sticker& sticker) override { calls.push_back("sticker " + sticker.stickerID); }
    void withdrawSticker(const std::string& id) override { calls.push_back("withdraw sticker " + id); }
    void placeFill(const Fill& fill) override { calls.push_back("fill " + fill.fillID); }
    void withdrawFill(const std::string& id) override { calls.push_back("withdraw fill " + id); }
    void editStyle(const StyleEdit& edit) override { calls.push_back("style " + edit.editID); }
    void withdrawStyle(const std::string& id) override { calls.push_back("withdraw style " + id); }
    void commit(const IdSet& marks, const IdSet& comments) override {
        calls.push_back("commit " + joined(marks) + " | " + joined(comments));
    }
    void acknowledge(const IdSet& marks) override { calls.push_back("acknowledge " + joined(marks)); }
    void forgetDeparted() override { calls.push_back("forget departed"); }
    void stepOut() override { calls.push_back("step out"); }
    std::optional<std::string> sessionID() const override { return session; }
    std::optional<std::string> roomID() const override { return room; }

    AsyncStream<SessionCanvas> canvasUpdates() override { return subscribe<SessionCanvas>(canvases); }
    AsyncStream<std::vector<PeerIdentity>> peerUpdates() override {
        return subscribe<std::vector<PeerIdentity>>(peers);
    }
    AsyncStream<RoomCommit> roomCommits() override { return subscribe<RoomCommit>(commits); }
    AsyncStream<std::vector<LivePeer>> commentPeers() override {
        return subscribe<std::vector<LivePeer>>(commentPeerLists);
    }
    AsyncStream<IncomingLiveComment> incomingComments() override {
        return subscribe<IncomingLiveComment>(comments);
    }
    AsyncStream<IncomingIdeaRoll> ideaRolls() override { return subscribe<IncomingIdeaRoll>(rolls); }
    void sendComment(const std::string& id, const std::string& body, int64_t,
                     const std::optional<std::set<std::string>>& devices) override {
        calls.push_back("comment " + id + " " + body + " to " +
                        (devices ? joined(IdSet(devices->begin(), devices->end())) : "all"));
    }
    void sendIdeaRoll(IdeaAudience audience, int64_t index) override {
        calls.push_back("idea " + std::string(rawValue(audience)) + " " + std::to_string(index));
    }
    QCoro::Task<std::map<std::string, std::string>> participantNames(EntityID<ConversationKind>) override {
        co_return std::map<std::string, std::string>(names);
    }

    // The room sends a value to every subscriber of its kind.
    template <class T> void play(std::vector<typename AsyncStream<T>::Continuation>& sinks, T value) {
        for (const auto& sink : sinks) {
            sink.yield(value);
        }
    }
    // The calls since the last take.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    static std::string joined(const IdSet& ids) {
        std::string text;
        for (const auto& id : ids) {
            text += (text.empty() ? "" : ",") + id;
        }
        return text;
    }

    std::vector<std::string> calls;
    std::vector<LiveStrokeOperation> sent;
    std::optional<std::string> session;
    std::optional<std::string> room;
    std::map<std::string, std::string> names;
    std::vector<AsyncStream<SessionCanvas>::Continuation> canvases;
    std::vector<AsyncStream<std::vector<PeerIdentity>>::Continuation> peers;
    std::vector<AsyncStream<RoomCommit>::Continuation> commits;
    std::vector<AsyncStream<std::vector<LivePeer>>::Continuation> commentPeerLists;
    std::vector<AsyncStream<IncomingLiveComment>::Continuation> comments;
    std::vector<AsyncStream<IncomingIdeaRoll>::Continuation> rolls;

  private:
    template <class T>
    static AsyncStream<T> subscribe(std::vector<typename AsyncStream<T>::Continuation>& sinks) {
        auto [stream, sink] = AsyncStream<T>::make();
        sinks.push_back(std::move(sink));
        return std::move(stream);
    }
};

// Sleeps that end only when the test wakes them or their token is cancelled, with the durations
// they asked for.
class HeldSleeps {
  public:
    HeldSleeps() = default;
    HeldSleeps(const HeldSleeps&) = delete;
    HeldSleeps& operator=(const HeldSleeps&) = delete;
    ~HeldSleeps() { wakeAll(); }
    CanvasServices::Sleep sleep() {
        return [this](std::chrono::milliseconds duration, CancellationToken token) {
            return wait(duration, std::move(token));
        };
    }
    void wakeAll() {
        for (const auto& latch : std::exchange(waiting_, {})) {
            latch->open();
        }
    }
    std::vector<std::chrono::milliseconds> asked;

  private:
    QCoro::Task<> wait(std::chrono::milliseconds duration, CancellationToken token) {
        asked.push_back(duration);
        auto latch = std::make_shared<Latch>();
        waiting_.push_back(latch);
        // Queued, as a timer's sleep ends: never inside the canceller's own call.
        const auto cancelled = token.onCancel([latch] {
            QMetaObject::invokeMethod(
                latch.get(), [latch] { latch->open(); }, Qt::QueuedConnection);
        });
        co_await latch->wait();
    }
    std::vector<std::shared_ptr<Latch>> waiting_;
};

// Runs the event loop a little, for the room's streams and the store's tasks.
inline void pump() {
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::processEvents();
        QTest::qWait(2);
    }
}

} // namespace orvi::testing
