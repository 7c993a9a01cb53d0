#pragma once

#include "Orvi/API/APIClient.h"
#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Canvas/Ports/UsageStatistics.h"
#include "Orvi/Canvas/Stores/StoredCanvasDrafts.h"
#include "Orvi/Outbox/NoteCommentStore.h"
#include "Orvi/Store/FileStore.h"
#include "Orvi/Store/OrviModel.h"
#include "Orvi/Store/Storage.h"
#include "OrviCore/Drawing/DraftEnvelope.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvi::testing {

inline int64_t wallClock() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Usage records as they arrive.
struct RecordedUsage : UsageStatistics {
    void increment(std::string_view key, int64_t amount) override { counters[std::string(key)] += amount; }
    void record(UsageHistogram histogram, int64_t value) override { samples.emplace_back(histogram, value); }
    void gauge(std::string_view key, int64_t value) override { gauges[std::string(key)] = value; }

    std::vector<int64_t> samplesOf(UsageHistogram histogram) const {
        std::vector<int64_t> values;
        for (const auto& [each, value] : samples) {
            if (each == histogram) {
                values.push_back(value);
            }
        }
        return values;
    }

    std::map<std::string, int64_t> counters;
    std::vector<std::pair<UsageHistogram, int64_t>> samples;
    std::map<std::string, int64_t> gauges;
};

// A fake's calls: those made so far and those under way.
struct CountedCalls {
    int made = 0;
    int underWay = 0;
};

// Under way from the call until its answer is handed on, or its waiter goes.
template <class Value> QCoro::Task<Value> counted(CountedCalls& calls, QCoro::Task<Value> call) {
    ++calls.made;
    ++calls.underWay;
    const std::unique_ptr<int, void (*)(int*)> done(&calls.underWay, [](int* count) { --*count; });
    co_return co_await std::move(call);
}

// The comment store, counting its calls, so that a test can wait until the model's reads and
// writes have all come back.
class CountingComments : public CommentStore {
  public:
    CountingComments(std::shared_ptr<CommentStore> store, CountedCalls& calls)
        : store_(std::move(store)), calls_(calls) {}

    QCoro::Task<IdSet> capturedCommentIDs(EntityID<NoteKind> noteId) override {
        return counted(calls_, store_->capturedCommentIDs(std::move(noteId)));
    }
    BoundedStream<Change> changes() override { return store_->changes(); }
    void notifyWatchers() override { store_->notifyWatchers(); }
    void scheduleSend() const override { store_->scheduleSend(); }
    int64_t now() const override { return store_->now(); }
    QCoro::Task<std::vector<NoteComment>> commentThread(EntityID<NoteKind> noteId) override {
        return counted(calls_, store_->commentThread(std::move(noteId)));
    }
    QCoro::Task<std::map<std::string, int64_t>> commentReadTimes() override {
        return counted(calls_, store_->commentReadTimes());
    }
    QCoro::Task<void> markCommentsRead(EntityID<NoteKind> noteId, int64_t at) override {
        return counted(calls_, store_->markCommentsRead(std::move(noteId), at));
    }
    QCoro::Task<CommentFiling> storeComment(NoteComment comment, bool queued, int64_t receivedAt) override {
        return counted(calls_, store_->storeComment(std::move(comment), queued, receivedAt));
    }
    QCoro::Task<void> requeueBlocked() override { return counted(calls_, store_->requeueBlocked()); }
    QCoro::Task<bool> storeLiveComment(NoteComment comment, int64_t receivedAt) override {
        return counted(calls_, store_->storeLiveComment(std::move(comment), receivedAt));
    }
    QCoro::Task<int64_t> queueLiveComments(EntityID<NoteKind> noteId) override {
        return counted(calls_, store_->queueLiveComments(std::move(noteId)));
    }
    QCoro::Task<void> deleteLiveComments(EntityID<NoteKind> noteId) override {
        return counted(calls_, store_->deleteLiveComments(std::move(noteId)));
    }
    QCoro::Task<std::vector<NoteComment>> ownLiveComments(EntityID<NoteKind> noteId,
                                                          std::string deviceId) override {
        return counted(calls_, store_->ownLiveComments(std::move(noteId), std::move(deviceId)));
    }
    QCoro::Task<void> fetchThread(EntityID<ConversationKind> conversationId,
                                  EntityID<NoteKind> noteId) override {
        return counted(calls_, store_->fetchThread(std::move(conversationId), std::move(noteId)));
    }

  private:
    std::shared_ptr<CommentStore> store_;
    CountedCalls& calls_;
};

// The real draft store, with a log of when each save starts and ends, and saves and reads that can
// be made to fail.
class LoggingDrafts : public CanvasDrafts {
  public:
    explicit LoggingDrafts(std::shared_ptr<CanvasDrafts> inner) : inner_(std::move(inner)) {}

    StoreTask<std::optional<DraftRecord>> saved(std::string key) override {
        if (failReads) {
            co_return std::unexpected(StorageError::diskFull());
        }
        ++reads;
        ++inFlight;
        auto row = co_await inner_->saved(std::move(key));
        --inFlight;
        co_return row;
    }
    StoreTask<void> save(DrawingDraft draft, std::string key) override {
        auto number = ++saves;
        ++inFlight;
        log.push_back("start " + std::to_string(number));
        // One co_await per statement: g++ 12 miscompiles one inside a conditional expression.
        std::expected<void, StorageError> result = std::unexpected(StorageError::diskFull());
        if (!failSaves) {
            result = co_await inner_->save(std::move(draft), std::move(key));
        }
        log.push_back("end " + std::to_string(number));
        --inFlight;
        co_return result;
    }
    StoreTask<void> remove(std::string key) override { return inner_->remove(std::move(key)); }
    StoreTask<void> saveComposite(std::string png, std::string key) override {
        return inner_->saveComposite(std::move(png), std::move(key));
    }
    std::optional<std::filesystem::path> compositeURL(const std::string& key) const override {
        return inner_->compositeURL(key);
    }

    std::vector<std::string> log;
    int saves = 0;
    int reads = 0;
    // The saves and reads under way.
    int inFlight = 0;
    bool failSaves = false;
    bool failReads = false;

  private:
    std::shared_ptr<CanvasDrafts> inner_;
};

// A real store and file areas in a fresh folder, and the draft store over them.
class CanvasStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto base = std::filesystem::path(temporary.path().toStdString());
        auto opened = Storage::open(base / "Store" / "Orvi.sqlite", OrviModel::versions());
        ASSERT_TRUE(opened) << opened.error().text();
        storage = std::move(*opened);
        files = std::make_unique<FileStore>(base / "data", base / "cache");
        ASSERT_TRUE(files->prepareRoots());
        stored = std::make_shared<StoredCanvasDrafts>(*storage, *files, [this] { return ++clock; });
        drafts = std::make_shared<LoggingDrafts>(stored);
    }
    // Saves still running when a test ends finish before the store closes; a save that follows
    // another starts as the one before ends, so none is left once none runs. Picture work left
    // running on the shared pool (a removal the model starts on its own, a decode) reads these
    // files too, so it ends, and its continuations run, before they go.
    void TearDown() override {
        while (drafts->inFlight > 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        do {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        } while (QThreadPool::globalInstance()->activeThreadCount() > 0);
    }

    // The draft saved under the key, decoded.
    std::optional<DrawingDraft> savedDraft(const std::string& key) {
        auto row = QCoro::waitFor(storage->draft(key));
        if (!row || !*row) {
            return std::nullopt;
        }
        return DraftEnvelope::decode((*row)->payload);
    }

    // The notes service's comment store over the same file, on the wall clock; it reaches no server.
    std::shared_ptr<NoteCommentStore> commentStore(std::function<void()> scheduleSend = [] {}) {
        if (!offlineAPI) {
            offlineAPI = std::make_unique<APIClient>(*AppEnvironment::make(AppEnvironmentID::local), nullptr);
        }
        return std::make_shared<NoteCommentStore>(
            ReadContext{*offlineAPI, *storage, [] { return uint64_t(0); }, [] { return wallClock(); }},
            std::move(scheduleSend));
    }

    QTemporaryDir temporary;
    std::unique_ptr<APIClient> offlineAPI;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<FileStore> files;
    std::shared_ptr<StoredCanvasDrafts> stored;
    std::shared_ptr<LoggingDrafts> drafts;
    int64_t clock = 1000;
};

// A posting service as the app's hold the posts handed to them: in a scope that goes with it.
template <class Service> struct KeepingPosts : Service {
    void keepPost(QCoro::Task<> post) override { posts.start(std::move(post)); }

    TaskScope posts;
};

// A contributions service of no notes: nothing is cached, opens or is queued.
struct NoContributions : KeepingPosts<NoteContributing> {
    QCoro::Task<bool> contribute(DrawingDraft, Note) override { co_return false; }
    QCoro::Task<std::optional<Note>> cachedNote(EntityID<NoteKind>) override { co_return std::nullopt; }
    QCoro::Task<std::shared_ptr<const PixelSurface>> openingPicture(EntityID<NoteKind>) override {
        co_return std::shared_ptr<const PixelSurface>();
    }
    QCoro::Task<std::vector<QueuedContribution>> queuedContributions(EntityID<NoteKind>) override {
        co_return {};
    }
    QCoro::Task<NoteOpening> open(EntityID<NoteKind>) override {
        co_return NoteOpening{NoteOpening::Failed{}};
    }
    QCoro::Task<> discard(std::string) override { co_return; }
    QCoro::Task<void> retry(std::string) override { co_return; }
};

// A fresh note's hold that records what the canvas tells it and holds the note the test gives it,
// in conversation "c1".
struct RecordingHold : FreshNoteHold {
    void follow(const CanvasBackground& background) override { followed.push_back(background); }
    void end(bool posted) override { ended.push_back(posted); }
    std::optional<EntityID<NoteKind>> note() const override { return held; }
    std::optional<Note> heldNote() const override {
        return held ? std::optional(Note{.noteId = *held, .conversationId = "c1"}) : std::nullopt;
    }
    void setOnLive(std::function<void(const Note&)> action) override { onLive = std::move(action); }
    // The server holds the note live now.
    void goLive(EntityID<NoteKind> noteId) {
        held = std::move(noteId);
        if (onLive) {
            onLive(*heldNote());
        }
    }

    std::vector<CanvasBackground> followed;
    std::vector<bool> ended;
    std::optional<EntityID<NoteKind>> held;
    std::function<void(const Note&)> onLive;
};

// Runs the event loop until every draft write scheduled so far has finished.
// A pen line across the paper at `y`.
inline void drawLine(CanvasModel& model, float y = 0.5F) {
    using Event = CanvasInputEvent;
    model.tools().selectTool(DrawingTool::pen);
    model.handleInput({Event::begin({0.1F, y, std::nullopt, 0}),
                       Event::extend({{0.5F, y, std::nullopt, 16}, {0.9F, y, std::nullopt, 32}}),
                       Event::end()});
}

// The conversation lists a canvas watches, told by the test to every watch as the repository tells
// its watchers; finishing ends the watches.
struct ToldConversationLists {
    using Lists = BoundedStream<std::vector<Conversation>>;

    std::function<Lists()> watch() {
        return [this] {
            // Room for every list a test tells, so that none is dropped before the canvas reads it.
            auto [stream, sink] = Lists::make(16);
            sinks.push_back(sink);
            return std::move(stream);
        };
    }
    void tell(const std::vector<Conversation>& list) const {
        for (const auto& sink : sinks) {
            sink.yield(list);
        }
    }
    void finish() const {
        for (const auto& sink : sinks) {
            sink.finish();
        }
    }

    std::vector<Lists::Sink> sinks;
};

inline void settle(CanvasModel& model) {
    QCoro::waitFor(
        [](CanvasModel& canvas) -> QCoro::Task<> { co_await canvas.document().draftsWritten(); }(model));
}

} // namespace orvi::testing
