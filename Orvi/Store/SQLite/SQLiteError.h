#pragma once

#include <expected>
#include <string>

namespace orvi {

// A failure reported by SQLite: its extended result code, the operating system's errno behind an
// I/O failure (0 when there is none) and SQLite's message.
struct SQLiteError {
    int code = 0;
    int systemErrno = 0;
    std::string message;

    // The primary result code, such as SQLITE_FULL for every kind of full database.
    int primaryCode() const { return code & 0xff; }

    friend bool operator==(const SQLiteError&, const SQLiteError&) = default;
};

template <class T> using SQLiteResult = std::expected<T, SQLiteError>;

} // namespace orvi
