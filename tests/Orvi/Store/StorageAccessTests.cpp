#include "StoreTesting.h"

#include "Orvi/Store/StoreValues.h"

#include <atomic>
#include <future>

using namespace orvi;
using namespace orvi::testing;

namespace {

SQLiteResult<void> insertHidden(SQLiteConnection& db, const char* noteId) {
    return StoreValues::done(db.run("INSERT INTO HiddenNote (noteId) VALUES (?)", noteId));
}

} // namespace

TEST_F(StoreTest, AWriteWhoseBodyFailsSavesNothingOfIt) {
    const auto failed = await(store().write([](SQLiteConnection& db) -> std::expected<void, StorageError> {
        if (auto inserted = insertHidden(db, "kept-out"); !inserted) {
            return std::unexpected(StorageError::make(inserted.error()));
        }
        return std::unexpected(StorageError::failed("body gave up"));
    }));
    EXPECT_EQ(failed.error(), StorageError::failed("body gave up"));
    EXPECT_EQ(count("HiddenNote"), 0);

    // A body that changes nothing succeeds.
    EXPECT_EQ(value(store().write([](SQLiteConnection&) { return SQLiteResult<int>(5); })), 5);
}

TEST_F(StoreTest, ARequiredValueWithoutDefaultMustBeSetAndDefaultsFillTheRest) {
    const auto missing = await(store().write([](SQLiteConnection& db) {
        return db.run("INSERT INTO CachedNote (noteId, conversationId, creatorUserId, createdAt, updatedAt, "
                      "cachedAt) VALUES ('n', 'c', 'u', 1, 2, 3)");
    }));
    EXPECT_EQ(missing.error(), StorageError::failed("SQLite 19"));

    ASSERT_TRUE(await(store().write([](SQLiteConnection& db) {
        return db.run("INSERT INTO CachedConversation (conversationId, type, createdAt, updatedAt, members, "
                      "cachedAt) VALUES ('c', 'GROUP', 1, 2, X'5B5D', 3)");
    })));
    const auto rows = value(store().cachedConversationRows());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].conversation.membershipVersion, 1);
    EXPECT_FALSE(rows[0].conversation.inaccessible);
    EXPECT_EQ(rows[0].conversation.type, ConversationType::group);
}

TEST_F(StoreTest, AFullDatabaseFailsTheWriteAsDiskFull) {
    ASSERT_TRUE(store().storeURL() == storeFile());
    close();
    auto capped = Storage::open(storeFile(), OrviModel::versions(),
                                [](SQLiteConnection& db) { return db.execute("PRAGMA max_page_count = 1"); });
    ASSERT_TRUE(capped);
    const std::string big(256 * 1024, 'x');
    const auto full = await((*capped)->saveDraft({"draft", big, 1}));
    EXPECT_EQ(full.error(), StorageError::diskFull());
    EXPECT_EQ(count("DrawingDraft"), 0);
}

TEST_F(StoreTest, AReadWhileAWriteIsOpenSeesOnlyCommittedRows) {
    ASSERT_TRUE(await(store().hideNote("committed")));
    std::promise<void> inserted;
    std::promise<void> release;
    auto held = std::async(std::launch::async, [&] {
        // The write runs on the store's writer thread and waits there, open, until released.
        return QCoro::waitFor(store().write([&](SQLiteConnection& db) {
            auto done = insertHidden(db, "uncommitted");
            inserted.set_value();
            release.get_future().wait();
            return done;
        }));
    });
    inserted.get_future().wait();
    EXPECT_EQ(value(store().hiddenNoteIds()), (std::set<std::string>{"committed"}));
    release.set_value();
    EXPECT_TRUE(held.get());
    EXPECT_EQ(value(store().hiddenNoteIds()), (std::set<std::string>{"committed", "uncommitted"}));
}

TEST_F(StoreTest, WritesRunOneAtATimeInArrivalOrder) {
    std::vector<StoreTask<void>> writes;
    for (int index = 0; index < 20; ++index) {
        writes.push_back(store().setLastSync("resource", index));
    }
    for (auto& each : writes) {
        EXPECT_TRUE(await(std::move(each)));
    }
    EXPECT_EQ(value(store().lastSync("resource")), std::optional<int64_t>(19));
}

TEST_F(StoreTest, AStoreDroppedWithReadsInFlightFinishesThemFirst) {
    ASSERT_TRUE(await(store().hideNote("kept")));
    // Reads of some milliseconds each, more than the threads that run them: most are still queued
    // when the store goes, and each would run on its connections after them.
    constexpr int started = 48;
    std::atomic<int> ran = 0;
    std::vector<StoreTask<std::optional<int64_t>>> reads;
    for (int i = 0; i < started; ++i) {
        reads.push_back(store().perform([&ran](SQLiteConnection& db) {
            auto counted = db.integer("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                                      "WHERE x < 20000) SELECT count(*) FROM n, HiddenNote");
            ++ran;
            return counted;
        }));
    }
    close();
    ASSERT_EQ(ran, started) << "the store went before the reads it had started";
    for (auto& read : reads) {
        EXPECT_EQ(value(std::move(read)), 20000);
    }
}

TEST_F(StoreTest, AWipeEmptiesEveryEntityAndTheStoreStaysUsable) {
    store();
    const auto& model = OrviModel::versions().back();
    for (const auto& entity : model.entities) {
        // One row of each, its values of the right kinds.
        std::string columns, values;
        for (const auto& attribute : entity.attributes) {
            columns += (columns.empty() ? "\"" : ", \"") + attribute.name + "\"";
            values += values.empty() ? "" : ", ";
            values += attribute.type == StoreAttribute::Type::string   ? "'x'"
                      : attribute.type == StoreAttribute::Type::binary ? "X'00'"
                                                                       : "1";
        }
        execute("INSERT INTO \"" + entity.name + "\" (" + columns + ") VALUES (" + values + ")");
    }
    ASSERT_TRUE(await(store().wipe()));
    for (const auto& entity : model.entities) {
        EXPECT_EQ(count("\"" + entity.name + "\""), 0) << entity.name;
    }
    ASSERT_TRUE(await(store().hideNote("after")));
    EXPECT_EQ(count("HiddenNote"), 1);
}
