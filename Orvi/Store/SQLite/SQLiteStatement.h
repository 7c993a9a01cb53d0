#pragma once

#include "Orvi/Store/SQLite/SQLiteError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace orvi {

// Bytes bound or read as a BLOB; a text is bound as TEXT.
struct SQLiteBlob {
    std::string_view bytes;
};

// One prepared statement. Every value reaches SQL through a bound parameter, numbered from 1.
// Column reads are forgiving: a value of another storage class reads as none.
class SQLiteStatement {
  public:
    SQLiteStatement(SQLiteStatement&& other) noexcept;
    SQLiteStatement& operator=(SQLiteStatement&& other) noexcept;
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;
    ~SQLiteStatement();

    // Whether a text or blob is copied as it is bound, or borrowed: a statement that borrows runs to its
    // end, and is reset, before the bytes go.
    enum class Bytes { copied, borrowed };

    SQLiteResult<void> bind(int index, int64_t value, Bytes = Bytes::copied);
    SQLiteResult<void> bind(int index, bool value, Bytes = Bytes::copied) {
        return bind(index, int64_t{value ? 1 : 0});
    }
    SQLiteResult<void> bind(int index, std::string_view text, Bytes bytes = Bytes::copied);
    SQLiteResult<void> bind(int index, const std::string& text, Bytes bytes = Bytes::copied) {
        return bind(index, std::string_view(text), bytes);
    }
    SQLiteResult<void> bind(int index, const char* text, Bytes bytes = Bytes::copied) {
        return bind(index, std::string_view(text), bytes);
    }
    SQLiteResult<void> bind(int index, SQLiteBlob blob, Bytes bytes = Bytes::copied);
    SQLiteResult<void> bind(int index, std::nullopt_t, Bytes = Bytes::copied);
    template <class T>
    SQLiteResult<void> bind(int index, const std::optional<T>& value, Bytes bytes = Bytes::copied) {
        return value ? bind(index, *value, bytes) : bind(index, std::nullopt);
    }
    // Binds the values to parameters 1, 2, … in order.
    template <class... Values> SQLiteResult<void> bindAll(Bytes bytes, const Values&... values) {
        [[maybe_unused]] int index = 0;
        SQLiteResult<void> result;
        ((result = result ? bind(++index, values, bytes) : result), ...);
        return result;
    }

    // Runs to the next row: true when there is one, false when the statement is done.
    SQLiteResult<bool> step();
    // Runs to completion, for statements that return no rows.
    SQLiteResult<void> run();
    // Ready for a new run, with no values bound (nor any bytes borrowed).
    void reset();

    // The current row's values by column, from 0.
    std::optional<int64_t> integer(int column) const;
    // An INTEGER 0 or 1; anything else is none.
    std::optional<bool> boolean(int column) const;
    std::optional<std::string> text(int column) const;
    std::optional<std::string> blob(int column) const;
    // A BLOB's bytes where the statement holds them, good until it steps or resets.
    std::optional<std::string_view> blobBytes(int column) const;
    bool isNull(int column) const;

  private:
    friend class SQLiteConnection;
    SQLiteStatement(sqlite3_stmt* statement);
    SQLiteError failure(int code) const;
    SQLiteResult<void> check(int code) const;

    sqlite3_stmt* statement_;
};

} // namespace orvi
