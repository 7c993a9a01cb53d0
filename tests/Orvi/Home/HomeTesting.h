#pragma once

#include "Orvi/Home/HomeModel.h"
#include "Orvi/Home/HomeReads.h"
#include "Orvi/Outbox/Outbox.h"
#include "Orvi/Services/ConversationRepository.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "tests/Orvi/Notes/NotesTesting.h"

#include <QTest>

#include <memory>
#include <optional>
#include <string>

namespace orvi::testing {

// Alice's home over the development backend: the real store, files, repositories, outbox, comment
// store and preferences in the test's folder, and the reads over them.
class HomeTest : public NotesTest {
  protected:
    HomeTest()
        : conversations(context()),
          outbox(
              *storage, *notes, *publisher, [] { return wallMillis(); }, comments.get()),
          defaults(std::make_shared<SettingsFile>(root() / "defaults.json")), preferences(defaults) {
        reads = std::make_shared<HomeReads>(conversations, SocialRepository(context()), *notes, outbox,
                                            preferences, ProfileRepository(context()),
                                            GroupRepository(context(), conversations));
    }
    // The reads end before the stores they read go.
    ~HomeTest() override { reads->end(); }

    std::unique_ptr<HomeModel> newModel() {
        return std::make_unique<HomeModel>(reads, [this] { return clock; });
    }
    // The JSON stored under the layout key, or none.
    std::optional<std::string> storedLayout() const { return preferences.data(HomeReads::layoutKey); }
    int64_t storedGrid() const { return preferences.integer(HomeReads::gridKey, -1); }
    // A rule that holds the next request to `path` ("/api/v1/…") until it is released.
    std::string hold(const std::string& method, const std::string& path) {
        return server.addFault(R"({"method":")" + method + R"(","path":")" + path + R"(","action":"HOLD"})");
    }
    void release(const std::string& rule) {
        EXPECT_EQ(server.control("POST", "faults/" + rule + "/release").status, 204);
    }
    // Runs the event loop until `done` holds; false after ten seconds.
    template <class Condition> bool eventually(Condition done) { return QTest::qWaitFor(done, 10000); }
    static std::string userReference(const TestDevServer::Device& device) {
        return R"({"userId":")" + device.userId + R"("})";
    }
    // A revision of Alice's on a new note of the conversation, with its composite in the cache.
    std::pair<Note, Revision> postedNote() {
        auto note = newNote();
        auto published = await(publisher->publishRevision({note.noteId, 0, {stroke("s")}, {}, {}, {}}));
        EXPECT_TRUE(published);
        return {note, published.value_or(Revision{})};
    }

    // Starts `work` in a scope of its own and leaves it running; the scope tells when it has ended.
    template <class MakeTask> std::shared_ptr<TaskScope> run(MakeTask work) {
        auto scope = std::make_shared<TaskScope>();
        scope->start(work());
        return scope;
    }
    bool finishes(const std::shared_ptr<TaskScope>& task) {
        return eventually([&task] { return task->isIdle(); });
    }
    // Groups cached as given, newest first, with no server behind them.
    static Conversation cachedGroup(std::string id, int64_t updatedAt) {
        return Conversation{.conversationId = EntityID<ConversationKind>(std::move(id)),
                            .type = ConversationType::group,
                            .updatedAt = updatedAt,
                            .members = {{"u-a", "Ann"}, {"u-b", "Ben"}},
                            .name = "Group"};
    }
    void cache(const std::vector<Conversation>& list) {
        std::vector<Storage::CachedConversationRow> rows;
        for (const auto& each : list) {
            rows.push_back({each, 1});
        }
        ASSERT_TRUE(await(storage->replaceCachedConversations(std::move(rows))));
    }
    // The model loaded from the cached list through its conversation loop alone, which then stops.
    void loadFromCache(HomeModel& model) {
        CancellationToken stop;
        auto follow = run([&model, stop] { return model.followConversations(stop); });
        ASSERT_TRUE(eventually([&model] { return model.loaded() && !model.picturing(); }));
        stop.cancel();
        ASSERT_TRUE(finishes(follow));
    }

    ConversationRepository conversations;
    Outbox outbox;
    std::shared_ptr<SettingsFile> defaults;
    Preferences preferences;
    std::shared_ptr<HomeReads> reads;
    int64_t clock = 1'000'000;
};

} // namespace orvi::testing
