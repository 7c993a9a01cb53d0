#pragma once

#include "Orvi/API/APIClient.h"
#include "Orvi/Canvas/CanvasModel.h"
#include "Orvi/Canvas/StoredCanvasDrafts.h"
#include "Orvi/Canvas/UsageStatistics.h"
#include "Orvi/Outbox/NoteCommentStore.h"
#include "Orvi/Store/FileStore.h"
#include "Orvi/Store/OrviModel.h"
#include "Orvi/Store/Storage.h"
#include "OrviCore/Drawing/DraftEnvelope.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>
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

// The real draft store, with a log of when each save starts and ends and saves that can be made to fail.
class LoggingDrafts : public CanvasDrafts {
  public:
    explicit LoggingDrafts(std::shared_ptr<CanvasDrafts> inner) : inner_(std::move(inner)) {}

    StoreTask<std::optional<DraftRecord>> saved(std::string key) override {
        if (failReads) {
            co_return std::unexpected(StorageError::diskFull());
        }
        co_return co_await inner_->saved(std::move(key));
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
inline void settle(CanvasModel& model) {
    QCoro::waitFor([](CanvasModel& canvas) -> QCoro::Task<> { co_await canvas.draftsWritten(); }(model));
}

} // namespace orvi::testing
