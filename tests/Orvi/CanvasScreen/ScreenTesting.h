#pragma once

#include "tests/Orvi/Canvas/Model/CanvasTesting.h"

#include "Orvi/Canvas/Stores/StoredCanvasPictures.h"
#include "Orvi/CanvasScreen/CanvasScreenState.h"
#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Store/FileStore.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/FrameClock.h"
#include "OrviPlatform/UI/Haptics.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi::testing {

// A monotonic clock that moves only when the test says, waking the waits that fall due in order.
class SteppedClock : public ScreenClock {
  public:
    Instant now() const override { return Instant() + elapsed_; }
    QCoro::Task<> sleep(std::chrono::milliseconds duration, CancellationToken token) override {
        if (token.isCancelled()) {
            co_return;
        }
        auto latch = std::make_shared<Latch>();
        waits_.push_back({elapsed_ + duration, latch});
        const auto registration = token.onCancel([latch] {
            QMetaObject::invokeMethod(
                latch.get(), [latch] { latch->open(); }, Qt::QueuedConnection);
        });
        co_await latch->wait();
    }
    void advance(std::chrono::milliseconds by) {
        const auto until = elapsed_ + by;
        while (true) {
            QCoreApplication::processEvents();
            auto due = std::min_element(waits_.begin(), waits_.end(),
                                        [](const Wait& a, const Wait& b) { return a.due < b.due; });
            if (due == waits_.end() || due->due > until) {
                break;
            }
            elapsed_ = std::max(elapsed_, due->due);
            auto latch = due->latch;
            waits_.erase(due);
            latch->open();
        }
        elapsed_ = until;
        QCoreApplication::processEvents();
    }
    size_t waiting() const { return waits_.size(); }

  private:
    struct Wait {
        std::chrono::milliseconds due;
        std::shared_ptr<Latch> latch;
    };
    std::chrono::milliseconds elapsed_{0};
    std::vector<Wait> waits_;
};

// A poster whose answer waits until the test releases it.
struct HeldPoster : KeepingPosts<NewNotePoster> {
    QCoro::Task<std::optional<EntityID<ConversationKind>>> post(DrawingDraft draft, CanvasTarget,
                                                                std::optional<EntityID<NoteKind>>) override {
        posted.push_back(std::move(draft));
        auto gate = gate_;
        co_await gate->wait();
        co_return std::optional<EntityID<ConversationKind>>(answer);
    }
    std::optional<NewNoteFailure> failedAttempt(const std::string&) const override {
        return answer ? std::nullopt : std::optional(NewNoteFailure::create);
    }
    void release() { gate_->open(); }

    std::vector<DrawingDraft> posted;
    std::optional<EntityID<ConversationKind>> answer = EntityID<ConversationKind>("c1");

  private:
    std::shared_ptr<Latch> gate_ = std::make_shared<Latch>();
};

// A note's service that knows one note and remembers what was asked of it.
struct NoteService : KeepingPosts<NoteContributing> {
    QCoro::Task<bool> contribute(DrawingDraft draft, Note) override {
        contributed.push_back(std::move(draft));
        co_return true;
    }
    QCoro::Task<std::optional<Note>> cachedNote(EntityID<NoteKind>) override {
        co_return std::optional(note);
    }
    QCoro::Task<std::shared_ptr<const PixelSurface>> openingPicture(EntityID<NoteKind>) override {
        co_return std::shared_ptr<const PixelSurface>();
    }
    QCoro::Task<std::vector<QueuedContribution>> queuedContributions(EntityID<NoteKind>) override {
        co_return std::vector<QueuedContribution>(queued);
    }
    QCoro::Task<NoteOpening> open(EntityID<NoteKind>) override {
        co_return NoteOpening{NoteContent{note, Drawing{CanvasBackground::colour(0xFFFFFFFF), {}}, {}}};
    }
    QCoro::Task<> discard(std::string pendingId) override {
        discarded.push_back(pendingId);
        std::erase_if(queued, [&](const QueuedContribution& each) { return each.pendingId == pendingId; });
        co_return;
    }
    QCoro::Task<void> retry(std::string pendingId) override {
        retried.push_back(pendingId);
        for (auto& each : queued) {
            if (each.pendingId == pendingId) {
                each.failure.reset();
            }
        }
        co_return;
    }

    Note note;
    std::vector<QueuedContribution> queued;
    std::vector<DrawingDraft> contributed;
    std::vector<std::string> discarded;
    std::vector<std::string> retried;
};

// What the canvas told its live room.
struct RecordedLive : LiveCanvasSession {
    void join(const EntityID<ConversationKind>& conversation, const EntityID<NoteKind>& note) override {
        calls.push_back("join " + conversation.rawValue + " " + note.rawValue);
    }
    void leave(const EntityID<NoteKind>& note, bool keepsWork) override {
        calls.push_back("leave " + note.rawValue + (keepsWork ? " keeping" : ""));
    }
    void send(const LiveStrokeOperation&) override {}
    void placeSticker(const Sticker&) override {}
    void withdrawSticker(const std::string&) override {}
    void placeFill(const Fill&) override {}
    void withdrawFill(const std::string&) override {}
    void editStyle(const StyleEdit&) override {}
    void withdrawStyle(const std::string&) override {}
    void commit(const IdSet&, const IdSet&) override {}
    void acknowledge(const IdSet&) override {}
    void forgetDeparted() override {}
    void stepOut() override { calls.push_back("step out"); }
    std::optional<std::string> sessionID() const override { return std::nullopt; }
    std::optional<std::string> roomID() const override { return std::nullopt; }
    AsyncStream<SessionCanvas> canvasUpdates() override { return AsyncStream<SessionCanvas>::make().first; }
    AsyncStream<std::vector<PeerIdentity>> peerUpdates() override {
        return AsyncStream<std::vector<PeerIdentity>>::make().first;
    }
    AsyncStream<RoomCommit> roomCommits() override { return AsyncStream<RoomCommit>::make().first; }
    AsyncStream<std::vector<LivePeer>> commentPeers() override {
        return AsyncStream<std::vector<LivePeer>>::make().first;
    }
    AsyncStream<IncomingLiveComment> incomingComments() override {
        return AsyncStream<IncomingLiveComment>::make().first;
    }
    void sendComment(const std::string&, const std::string&, int64_t,
                     const std::optional<std::set<std::string>>&) override {}
    AsyncStream<IncomingIdeaRoll> ideaRolls() override { return AsyncStream<IncomingIdeaRoll>::make().first; }
    void sendIdeaRoll(IdeaAudience audience, int64_t index) override {
        calls.push_back("idea " + std::string(rawValue(audience)) + " " + std::to_string(index));
    }
    QCoro::Task<std::map<std::string, std::string>> participantNames(EntityID<ConversationKind>) override {
        co_return std::map<std::string, std::string>();
    }

    std::vector<std::string> calls;
};

// A photo picker answering what the test put in it, once per presentation.
struct ScriptedPicker : PhotoPicker {
    QCoro::Task<PhotoPick> pick() override {
        ++presented;
        co_return PhotoPick(answer);
    }
    PhotoPick answer;
    int presented = 0;
};

inline QByteArray pngBytes(int side = 8) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A drawing screen's state over a real model, draft store and drawing packs in a temporary folder,
// its clock, haptics and animations stepped by the test.
class ScreenTest : public CanvasStoreTest {
  protected:
    void SetUp() override {
        CanvasStoreTest::SetUp();
        Haptics::install(&haptics);
        AnimationClock::install(&animations);
        UIEnvironment::shared().reset();
    }
    void TearDown() override {
        // A post the test left waiting ends first: its coroutines hold the model and the gate, and a
        // gate that never opens would keep them all.
        poster->release();
        if (state) {
            waitUntil([&] { return !model().posts().posting(); });
        }
        state.reset();
        Haptics::install(nullptr);
        AnimationClock::install(nullptr);
        UIEnvironment::shared().reset();
        CanvasStoreTest::TearDown();
    }

    std::shared_ptr<CanvasModel> makeModel(CanvasTarget target, CanvasModel::Services services = {}) {
        services.drafts = drafts;
        auto model = std::make_shared<CanvasModel>(CanvasAuthor{"u1", "d1"}, std::move(target), std::nullopt,
                                                   std::move(services));
        model->setup().setUsage(std::make_shared<CanvasUsage>(
            usage, [] { return std::chrono::system_clock::time_point(); },
            std::chrono::system_clock::time_point()));
        return model;
    }
    // A screen for a new note of conversation c1, on white paper, that the held poster sends.
    void makeScreen(CanvasModel::Services services = {},
                    std::optional<NewNoteStart> start = NewNoteStart::Paper{0xFFFFFFFF, std::nullopt}) {
        if (!services.poster && !services.contributions) {
            services.poster = poster;
        }
        makeScreenFor(
            makeModel(CanvasTarget::conversation(EntityID<ConversationKind>("c1")), std::move(services)),
            std::move(start));
    }
    void makeScreenFor(std::shared_ptr<CanvasModel> model,
                       std::optional<NewNoteStart> start = NewNoteStart::Paper{0xFFFFFFFF, std::nullopt}) {
        CanvasScreenState::Inputs inputs;
        inputs.model = std::move(model);
        inputs.book = std::make_shared<ColourBook>(std::nullopt);
        inputs.drawingPacks = packs();
        inputs.requestedStart = std::move(start);
        inputs.close = [this] { ++closes; };
        inputs.posted = [this](EntityID<ConversationKind> conversation) {
            postedTo.push_back(conversation.rawValue);
        };
        inputs.photoPicker = picker;
        inputs.clock = clock;
        state = std::make_unique<CanvasScreenState>(std::move(inputs));
    }
    std::shared_ptr<DrawingPacks> packs() {
        return DrawingPacks::make(
            DrawingCatalog::builtIn(), std::nullopt, *files, [] { return std::string("en"); },
            [] { return int64_t(0); });
    }
    CanvasModel& model() { return state->model(); }
    // Opens the model and, as the screen does, starts a new note on its paper.
    void open() { QCoro::waitFor(state->load()); }
    void draw(float y = 0.5F) { drawLine(model(), y); }
    // Runs the event loop until `done` holds, for work that ends on other threads.
    template <class Done> void waitUntil(Done done) { EXPECT_TRUE(QTest::qWaitFor(done, 5000)); }

    RecordedHaptics haptics;
    ManualAnimationClock animations;
    // What the screen moves on.
    ManualFrameClock frames;
    std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
    std::shared_ptr<HeldPoster> poster = std::make_shared<HeldPoster>();
    std::shared_ptr<RecordedUsage> usage = std::make_shared<RecordedUsage>();
    std::shared_ptr<ScriptedPicker> picker = std::make_shared<ScriptedPicker>();
    std::unique_ptr<CanvasScreenState> state;
    int closes = 0;
    std::vector<std::string> postedTo;
};

} // namespace orvi::testing
