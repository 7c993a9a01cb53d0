#include "StoreTesting.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

using namespace orvi;
using namespace orvi::testing;
namespace fs = std::filesystem;

namespace {

// What a schema is made of, as SQLite itself reports it: every table's columns in order with their
// types, required flags, defaults and key positions, and every index with its columns.
std::vector<std::string> schemaOf(const fs::path& file) {
    auto db = *SQLiteConnection::open(file, SQLiteConnection::Access::readOnly);
    std::vector<std::string> tables;
    {
        auto rows = *db.query("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
        while (*rows.next()) {
            tables.push_back(*rows.row().text(0));
        }
    }
    std::vector<std::string> facts;
    for (const auto& table : tables) {
        auto columns =
            *db.query("SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)", table);
        while (*columns.next()) {
            const auto& row = columns.row();
            facts.push_back(table + " column " + std::to_string(*row.integer(0)) + " " + *row.text(1) + " " +
                            *row.text(2) + " notnull=" + std::to_string(*row.integer(3)) + " default=" +
                            row.text(4).value_or("-") + " pk=" + std::to_string(*row.integer(5)));
        }
        std::vector<std::string> indexes;
        {
            auto list = *db.query("SELECT name, \"unique\" FROM pragma_index_list(?) ORDER BY name", table);
            while (*list.next()) {
                indexes.push_back(*list.row().text(0));
                facts.push_back(table + " index " + *list.row().text(0) +
                                " unique=" + std::to_string(*list.row().integer(1)));
            }
        }
        for (const auto& index : indexes) {
            auto parts = *db.query("SELECT seqno, name FROM pragma_index_info(?) ORDER BY seqno", index);
            while (*parts.next()) {
                facts.push_back(index + " part " + std::to_string(*parts.row().integer(0)) + " " +
                                *parts.row().text(1));
            }
        }
    }
    return facts;
}

std::vector<std::string> folderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class StorageOpeningTest : public StoreTest {
  protected:
    // A store written with the first `version` models, closed again.
    void writeStoreOfVersion(size_t version) {
        ASSERT_TRUE(Storage::open(storeFile(), firstVersions(version)));
    }
    std::expected<std::unique_ptr<Storage>, StorageError> open(Storage::ConnectionSetup setup = {}) const {
        return Storage::open(storeFile(), OrviModel::versions(), std::move(setup));
    }
    int64_t userVersion() const { return **raw().integer("PRAGMA user_version"); }
};

// Caps the store at the pages it has, so that the next page it needs fails with SQLITE_FULL.
SQLiteResult<void> capAtCurrentSize(SQLiteConnection& db) {
    return db.execute("PRAGMA max_page_count = 1");
}

} // namespace

TEST(OrviModel, FourVersionsEachAppendingToTheOneBefore) {
    const auto& versions = OrviModel::versions();
    ASSERT_EQ(versions.size(), 4u);
    for (size_t index = 0; index < versions.size(); ++index) {
        EXPECT_EQ(versions[index].version, static_cast<int64_t>(index + 1));
        if (index > 0) {
            EXPECT_TRUE(versions[index].statementsFrom(versions[index - 1]));
        }
    }
    EXPECT_EQ(versions[0].entities.size(), 13u);
    EXPECT_EQ(versions[3].entities.size(), 16u);
    EXPECT_EQ(versions[3].entity("CachedGroupMember")->indexName({"conversationId", "userId"}),
              "CachedGroupMember_conversationId_userId");
    // No step can take an attribute away.
    EXPECT_FALSE(versions[0].statementsFrom(versions[1]));
}

TEST_F(StorageOpeningTest, AFirstLaunchCreatesTheFolderAndANewestStoreForTheUserAlone) {
    ASSERT_TRUE(open());
    EXPECT_EQ(userVersion(), 4);
    EXPECT_EQ(**raw().integer("SELECT count(*) FROM sqlite_schema WHERE type = 'table'"), 16);
    auto db = raw();
    auto mode = *db.query("PRAGMA journal_mode");
    ASSERT_TRUE(*mode.next());
    EXPECT_EQ(mode.row().text(0), "wal");
    struct stat status {};
    ASSERT_EQ(::stat(folder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(storeFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    for (const auto& name : folderNames(folder())) {
        EXPECT_FALSE(name.starts_with(".migrating-")) << name;
    }
}

TEST_F(StorageOpeningTest, EachOlderVersionMigratesStepByStepToTheSameSchemaAsAFreshStore) {
    ASSERT_TRUE(open());
    close();
    const auto fresh = schemaOf(storeFile());
    fs::remove_all(folder());

    for (size_t version = 1; version <= 3; ++version) {
        SCOPED_TRACE(version);
        writeStoreOfVersion(version);
        execute("INSERT INTO CachedNote (noteId, conversationId, creatorUserId, currentSequence, createdAt, "
                "updatedAt, cachedAt) VALUES ('n', 'c', 'u', 2, 1, 2, 3)");
        execute(
            "INSERT INTO CachedConversation (conversationId, type, createdAt, updatedAt, members, cachedAt) "
            "VALUES ('c', 'DIRECT', 1, 2, X'5B5D', 3)");
        ASSERT_TRUE(open());
        EXPECT_EQ(userVersion(), 4);
        EXPECT_EQ(schemaOf(storeFile()), fresh);
        // The rows came along; an attribute added later reads as its fallback.
        const auto note = await(store().cachedNote("n"));
        ASSERT_TRUE(note && *note);
        EXPECT_EQ((*note)->currentSequence, 2);
        EXPECT_FALSE((*note)->backgroundIsPaper);
        const auto rows = await(store().cachedConversationRows());
        ASSERT_TRUE(rows && rows->size() == 1);
        EXPECT_EQ(rows->front().conversation.streak, std::nullopt);
        close();
        for (const auto& name : folderNames(folder())) {
            EXPECT_FALSE(name.starts_with(".migrating-")) << name;
        }
        fs::remove_all(folder());
    }
}

TEST_F(StorageOpeningTest, ScratchFilesOfAnInterruptedRunAreRemoved) {
    fs::create_directories(folder());
    for (const auto* name : {".migrating-0E9A4E5C-1F5B-4C56-9C1B-7C1B2C3D4E5F-Orvi.sqlite",
                             ".migrating-0E9A4E5C-1F5B-4C56-9C1B-7C1B2C3D4E5F-Orvi.sqlite-journal"}) {
        std::ofstream(folder() / name) << "left over";
    }
    std::ofstream(folder() / "kept.txt") << "not ours to remove";
    ASSERT_TRUE(open());
    close();
    EXPECT_EQ(folderNames(folder()), (std::vector<std::string>{"Orvi.sqlite", "kept.txt"}));
}

TEST_F(StorageOpeningTest, StoresThatAreNoKnownVersionFailAndAreLeftAsTheyWere) {
    EXPECT_EQ(Storage::open(storeFile(), {}).error(), StorageError{StorageError::UnknownModelVersion{}});

    writeStoreOfVersion(4);
    execute("PRAGMA user_version = 7");
    const std::string before = bytesOf(storeFile());
    EXPECT_EQ(open().error(), StorageError{StorageError::UnknownModelVersion{}});
    EXPECT_EQ(bytesOf(storeFile()), before);

    const std::string text(8192, 't');
    std::ofstream(storeFile(), std::ios::trunc) << text;
    EXPECT_EQ(open().error(), StorageError::failed("SQLite 26"));
    EXPECT_EQ(bytesOf(storeFile()), text);
}

TEST_F(StorageOpeningTest, AFailedStepLeavesTheStoreAsItWas) {
    writeStoreOfVersion(1);
    // The column the step to version 2 adds is there already, so adding it fails.
    execute("ALTER TABLE CachedNote ADD COLUMN backgroundIsPaper INTEGER");
    const std::string before = bytesOf(storeFile());
    EXPECT_EQ(open().error(), (StorageError{StorageError::MigrationFailed{1, "SQLite 1"}}));
    EXPECT_EQ(bytesOf(storeFile()), before);
    EXPECT_EQ(folderNames(folder()), (std::vector<std::string>{"Orvi.sqlite"}));
}

TEST_F(StorageOpeningTest, AFullDiskDuringAStepIsDiskFull) {
    writeStoreOfVersion(3);
    const std::string before = bytesOf(storeFile());
    // The step to version 4 needs pages for its new tables.
    EXPECT_EQ(open(capAtCurrentSize).error(), StorageError::diskFull());
    EXPECT_EQ(bytesOf(storeFile()), before);
    EXPECT_EQ(folderNames(folder()), (std::vector<std::string>{"Orvi.sqlite"}));
    EXPECT_EQ(userVersion(), 3);
}

TEST(StorageErrorMaking, FullDatabasesAndFullDisksAreDiskFullAndEverythingElseNamesItsCode) {
    EXPECT_EQ(StorageError::make(SQLiteError{SQLITE_FULL}), StorageError::diskFull());
    EXPECT_EQ(StorageError::make(SQLiteError{SQLITE_IOERR_WRITE, ENOSPC}), StorageError::diskFull());
    EXPECT_EQ(StorageError::make(SQLiteError{SQLITE_IOERR_WRITE, EIO}), StorageError::failed("SQLite 10"));
    EXPECT_EQ(StorageError::make(SQLiteError{SQLITE_CONSTRAINT_NOTNULL}), StorageError::failed("SQLite 19"));
    EXPECT_EQ(StorageError::make(std::error_code(ENOSPC, std::generic_category())), StorageError::diskFull());
    EXPECT_EQ(StorageError::make(std::error_code(EACCES, std::generic_category())),
              StorageError::failed("POSIX 13"));
}
