#pragma once

#include "Orvi/Store/SQLite/SQLiteError.h"
#include "Orvi/Store/SQLite/SQLiteStatement.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

struct sqlite3;

namespace orvi {

class SQLiteConnection;

// The rows of one run of a statement the connection keeps prepared; the statement is ready for its
// next run once these are dropped. Read the columns after `next()` answered true. The rows belong
// to their connection and must not outlive it.
class SQLiteRows {
  public:
    SQLiteRows(SQLiteRows&& other) noexcept : statement_(std::exchange(other.statement_, nullptr)) {}
    SQLiteRows& operator=(SQLiteRows&&) = delete;
    ~SQLiteRows();

    SQLiteResult<bool> next() { return statement_->step(); }
    const SQLiteStatement& row() const { return *statement_; }

  private:
    friend class SQLiteConnection;
    explicit SQLiteRows(SQLiteStatement& statement) : statement_(&statement) {}

    SQLiteStatement* statement_;
};

// One connection to a database file, used by one thread at a time. Statements run through `run`
// and `query` are prepared once per connection and kept.
class SQLiteConnection {
  public:
    enum class Access { readOnly, readWrite, readWriteCreate };
    // How long a statement waits for another connection's lock before it fails as busy.
    static constexpr std::chrono::milliseconds busyPatience{5000};

    static SQLiteResult<SQLiteConnection> open(const std::filesystem::path& file, Access access);

    SQLiteConnection(SQLiteConnection&& other) noexcept;
    SQLiteConnection& operator=(SQLiteConnection&&) = delete;
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;
    ~SQLiteConnection();

    // Runs SQL text that binds no values, such as pragmas and schema statements, one or several.
    SQLiteResult<void> execute(std::string_view sql);
    SQLiteResult<SQLiteStatement> prepare(std::string_view sql);

    // Runs a statement that returns no rows with the values bound in order; the number of rows it
    // changed.
    template <class... Values> SQLiteResult<int64_t> run(std::string_view sql, const Values&... values) {
        // The values outlive the run, which copies none of them.
        auto statement = boundStatement(SQLiteStatement::Bytes::borrowed, sql, values...);
        if (!statement) {
            return std::unexpected(statement.error());
        }
        SQLiteRows rows(**statement);
        if (auto done = (*statement)->run(); !done) {
            return std::unexpected(done.error());
        }
        return changes();
    }
    // Starts a statement that returns rows, with the values bound in order.
    template <class... Values> SQLiteResult<SQLiteRows> query(std::string_view sql, const Values&... values) {
        auto statement = boundStatement(SQLiteStatement::Bytes::copied, sql, values...);
        if (!statement) {
            return std::unexpected(statement.error());
        }
        return SQLiteRows(**statement);
    }
    // The first column of the first row as an integer, none when there is no row or no integer.
    template <class... Values>
    SQLiteResult<std::optional<int64_t>> integer(std::string_view sql, const Values&... values) {
        auto rows = query(sql, values...);
        if (!rows) {
            return std::unexpected(rows.error());
        }
        auto found = rows->next();
        if (!found) {
            return std::unexpected(found.error());
        }
        return *found ? rows->row().integer(0) : std::nullopt;
    }

    int64_t changes() const;
    // Copies the whole database into `destination` with the online backup API.
    SQLiteResult<void> copyInto(SQLiteConnection& destination);
    // Closes now, reporting a failure that the destructor would have to ignore.
    SQLiteResult<void> close();

    sqlite3* handle() const { return database_; }
    static SQLiteError failure(sqlite3* database, int code);

  private:
    explicit SQLiteConnection(sqlite3* database) : database_(database) {}
    SQLiteResult<SQLiteStatement*> kept(std::string_view sql);
    template <class... Values>
    SQLiteResult<SQLiteStatement*> boundStatement(SQLiteStatement::Bytes bytes, std::string_view sql,
                                                  const Values&... values) {
        auto statement = kept(sql);
        if (!statement) {
            return statement;
        }
        if (auto bound = (*statement)->bindAll(bytes, values...); !bound) {
            (*statement)->reset();
            return std::unexpected(bound.error());
        }
        return statement;
    }

    // Found by the SQL text itself, so that a run of a kept statement copies none of it.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    sqlite3* database_;
    std::unordered_map<std::string, std::unique_ptr<SQLiteStatement>, TextHash, std::equal_to<>> statements_;
};

} // namespace orvi
