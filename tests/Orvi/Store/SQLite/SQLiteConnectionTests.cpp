#include "Orvi/Store/SQLite/SQLiteConnection.h"
#include "Orvi/Store/SQLite/SQLiteTransaction.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <thread>

using namespace orvi;

namespace {

class SQLiteConnectionTest : public ::testing::Test {
  protected:
    std::filesystem::path file(const char* name) const { return folder.filePath(name).toStdString(); }
    SQLiteConnection opened(const char* name = "test.sqlite") const {
        return std::move(*SQLiteConnection::open(file(name), SQLiteConnection::Access::readWriteCreate));
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(SQLiteConnectionTest, BoundValuesComeBackByStorageClassAndOtherClassesReadAsNone) {
    auto db = opened();
    ASSERT_TRUE(db.execute("CREATE TABLE t (k INTEGER PRIMARY KEY, v)"));
    const std::string bytes("a\0b", 3);
    ASSERT_TRUE(db.run("INSERT INTO t VALUES (1, ?)", int64_t{-7}));
    ASSERT_TRUE(db.run("INSERT INTO t VALUES (2, ?)", std::string_view("")));
    ASSERT_TRUE(db.run("INSERT INTO t VALUES (3, ?)", SQLiteBlob{bytes}));
    ASSERT_TRUE(db.run("INSERT INTO t VALUES (4, ?)", SQLiteBlob{""}));
    ASSERT_TRUE(db.run("INSERT INTO t VALUES (5, ?)", std::optional<std::string>()));
    ASSERT_TRUE(db.run("INSERT INTO t VALUES (6, ?)", true));
    ASSERT_TRUE(db.run("INSERT INTO t VALUES (7, ?)", int64_t{2}));

    auto rows = *db.query("SELECT v FROM t ORDER BY k");
    std::vector<std::tuple<std::optional<int64_t>, std::optional<std::string>, std::optional<std::string>,
                           std::optional<bool>, bool>>
        read;
    while (*rows.next()) {
        const auto& row = rows.row();
        read.emplace_back(row.integer(0), row.text(0), row.blob(0), row.boolean(0), row.isNull(0));
    }
    using std::nullopt;
    const decltype(read) expected{
        {-7, nullopt, nullopt, nullopt, false},     {nullopt, "", nullopt, nullopt, false},
        {nullopt, nullopt, bytes, nullopt, false},  {nullopt, nullopt, "", nullopt, false},
        {nullopt, nullopt, nullopt, nullopt, true}, {1, nullopt, nullopt, true, false},
        {2, nullopt, nullopt, nullopt, false},
    };
    EXPECT_EQ(read, expected);
}

TEST_F(SQLiteConnectionTest, AKeptStatementRunsAgainOnceItsRowsAreDropped) {
    auto db = opened();
    ASSERT_TRUE(db.execute("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('a'), ('b'), ('c')"));
    constexpr std::string_view select = "SELECT v FROM t WHERE v >= ? ORDER BY v";
    {
        auto rows = *db.query(select, "b");
        ASSERT_TRUE(*rows.next()); // left mid-way: dropping the rows resets the statement
        EXPECT_EQ(rows.row().text(0), "b");
    }
    auto rows = *db.query(select, "a");
    std::vector<std::string> all;
    while (*rows.next()) {
        all.push_back(*rows.row().text(0));
    }
    EXPECT_EQ(all, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(*db.integer("SELECT count(*) FROM t WHERE v IN (SELECT value FROM json_each(?))",
                          R"(["a","c","x'); DROP TABLE t; --"])"),
              2);
}

TEST_F(SQLiteConnectionTest, ValuesLastAsLongAsTheStatementReadsThem) {
    auto db = opened();
    ASSERT_TRUE(db.execute("CREATE TABLE t (v TEXT, b BLOB)"));
    const std::string bytes(200, 'x');
    // A run reads its values before it returns; each run binds its own, whatever the last one bound.
    for (const char fill : {'a', 'b'}) {
        ASSERT_TRUE(db.run("INSERT INTO t VALUES (?, ?)", std::string(100, fill), SQLiteBlob{bytes}));
    }
    EXPECT_EQ(*db.integer("SELECT count(*) FROM t WHERE b = CAST(? AS BLOB)", bytes), 2);
    // Rows are read after the call that bound their values, whose temporaries are gone by then (which
    // the sanitized build would report if the statement had only borrowed them).
    auto rows = *db.query("SELECT v FROM t WHERE v = ? OR v = ? ORDER BY v", std::string(100, 'a'),
                          std::string(100, 'b'));
    std::vector<std::string> read;
    while (*rows.next()) {
        read.push_back(*rows.row().text(0));
    }
    EXPECT_EQ(read, (std::vector<std::string>{std::string(100, 'a'), std::string(100, 'b')}));
}

TEST_F(SQLiteConnectionTest, FailuresCarryTheirCodes) {
    auto db = opened();
    ASSERT_TRUE(db.execute("CREATE TABLE t (v TEXT NOT NULL)"));
    const auto missing = db.run("INSERT INTO t VALUES (?)", std::nullopt);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().primaryCode(), SQLITE_CONSTRAINT);
    EXPECT_EQ(missing.error().code, SQLITE_CONSTRAINT_NOTNULL);

    const auto syntax = db.query("SELEC v FROM t");
    ASSERT_FALSE(syntax);
    EXPECT_EQ(syntax.error().primaryCode(), SQLITE_ERROR);

    std::ofstream(file("text.sqlite")) << "this is not a database, only some text that fills a page";
    auto text = *SQLiteConnection::open(file("text.sqlite"), SQLiteConnection::Access::readWrite);
    const auto version = text.integer("PRAGMA user_version");
    ASSERT_FALSE(version);
    EXPECT_EQ(version.error().primaryCode(), SQLITE_NOTADB);

    const auto absent = SQLiteConnection::open(file("absent.sqlite"), SQLiteConnection::Access::readWrite);
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error().primaryCode(), SQLITE_CANTOPEN);
}

TEST_F(SQLiteConnectionTest, AWriteThatMeetsAnotherConnectionsWriteWaitsForItsCommit) {
    auto first = opened();
    ASSERT_TRUE(first.execute("PRAGMA journal_mode = WAL; CREATE TABLE t (v TEXT)"));
    auto second = opened();
    ASSERT_TRUE(first.execute("BEGIN IMMEDIATE; INSERT INTO t VALUES ('first')"));
    std::thread committer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(first.execute("COMMIT"));
    });
    const auto written = second.run("INSERT INTO t VALUES (?)", std::string_view("second"));
    committer.join();
    ASSERT_TRUE(written) << written.error().message;
    EXPECT_EQ(*second.integer("SELECT count(*) FROM t"), std::optional<int64_t>(2));
}

TEST_F(SQLiteConnectionTest, AFullDatabaseReportsSQLiteFull) {
    auto db = opened();
    ASSERT_TRUE(db.execute("CREATE TABLE t (v BLOB); PRAGMA max_page_count = 3"));
    const std::string big(64 * 1024, 'x');
    const auto full = db.run("INSERT INTO t VALUES (?)", SQLiteBlob{big});
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().primaryCode(), SQLITE_FULL);
}

TEST_F(SQLiteConnectionTest, ATransactionRollsBackUnlessCommitted) {
    auto db = opened();
    ASSERT_TRUE(db.execute("CREATE TABLE t (v INTEGER)"));
    {
        auto transaction = *SQLiteTransaction::begin(db, SQLiteTransaction::Kind::immediate);
        ASSERT_TRUE(db.run("INSERT INTO t VALUES (1)"));
    }
    EXPECT_EQ(*db.integer("SELECT count(*) FROM t"), 0);
    {
        auto transaction = *SQLiteTransaction::begin(db, SQLiteTransaction::Kind::deferred);
        ASSERT_TRUE(db.run("INSERT INTO t VALUES (?)", int64_t{2}));
        ASSERT_TRUE(transaction.commit());
    }
    EXPECT_EQ(*db.integer("SELECT sum(v) FROM t"), 2);
}

TEST_F(SQLiteConnectionTest, CopiesAWholeDatabaseThroughTheBackupInterface) {
    auto source = opened("source.sqlite");
    ASSERT_TRUE(source.execute("PRAGMA journal_mode = WAL; PRAGMA user_version = 3; CREATE TABLE t (v TEXT);"
                               "INSERT INTO t VALUES ('kept')"));
    auto copy = opened("copy.sqlite");
    ASSERT_TRUE(source.copyInto(copy));
    EXPECT_EQ(*copy.integer("PRAGMA user_version"), 3);
    auto rows = *copy.query("SELECT v FROM t");
    ASSERT_TRUE(*rows.next());
    EXPECT_EQ(rows.row().text(0), "kept");
}

TEST_F(SQLiteConnectionTest, AReadOnlyConnectionCannotWrite) {
    {
        auto db = opened();
        ASSERT_TRUE(db.execute("CREATE TABLE t (v INTEGER)"));
    }
    auto reader = *SQLiteConnection::open(file("test.sqlite"), SQLiteConnection::Access::readOnly);
    const auto refused = reader.run("INSERT INTO t VALUES (1)");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().primaryCode(), SQLITE_READONLY);
}
