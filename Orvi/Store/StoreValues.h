#pragma once

#include "Orvi/Store/SQLite/SQLiteConnection.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <ranges>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Small helpers the store's operations share.
namespace orvi::StoreValues {

// Appends the text as a JSON string. Ids are plain printable ASCII, which goes in as it is; any other
// text is left to the library, which escapes it and makes bytes that are not UTF-8 U+FFFD.
inline void appendJsonString(std::string& out, std::string_view text) {
    const bool plain = std::ranges::all_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
    });
    if (!plain) {
        out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

// A list of texts as one JSON array, bound to a single parameter and read in SQL with json_each,
// so that no list is ever spliced into SQL text. Bytes that are not UTF-8 become U+FFFD, which
// matches no stored id.
template <std::ranges::input_range Texts> std::string jsonList(const Texts& texts) {
    std::string list = "[";
    for (const auto& text : texts) {
        if (list.size() > 1) {
            list += ',';
        }
        appendJsonString(list, text);
    }
    list += ']';
    return list;
}

template <class Map> using Mapped = typename std::invoke_result_t<Map&, const SQLiteStatement&>::value_type;

// The rows of a query, each mapped to an optional value; rows that map to none are skipped, which is
// how a cache row without a required value reads.
template <class Map, class... Values>
SQLiteResult<std::vector<Mapped<Map>>> rowsOf(SQLiteConnection& db, std::string_view sql, Map map,
                                              const Values&... values) {
    auto rows = db.query(sql, values...);
    if (!rows) {
        return std::unexpected(rows.error());
    }
    std::vector<Mapped<Map>> mapped;
    for (;;) {
        auto next = rows->next();
        if (!next) {
            return std::unexpected(next.error());
        }
        if (!*next) {
            return mapped;
        }
        if (auto value = map(rows->row())) {
            mapped.push_back(std::move(*value));
        }
    }
}

// The first row of a query, mapped; none when there is no row or it maps to none.
template <class Map, class... Values>
SQLiteResult<std::optional<Mapped<Map>>> firstOf(SQLiteConnection& db, std::string_view sql, Map map,
                                                 const Values&... values) {
    auto rows = db.query(sql, values...);
    if (!rows) {
        return std::unexpected(rows.error());
    }
    auto found = rows->next();
    if (!found) {
        return std::unexpected(found.error());
    }
    return *found ? map(rows->row()) : std::nullopt;
}

// The value of a result passed through `map`, or its failure.
template <class T, class Failure, class Map> auto mapped(std::expected<T, Failure> result, Map map) {
    if constexpr (std::is_void_v<T>) {
        using Value = std::invoke_result_t<Map&>;
        if (!result) {
            return std::expected<Value, Failure>(std::unexpect, std::move(result.error()));
        }
        if constexpr (std::is_void_v<Value>) {
            map();
            return std::expected<Value, Failure>();
        } else {
            return std::expected<Value, Failure>(map());
        }
    } else {
        using Value = std::invoke_result_t<Map&, T>;
        if (!result) {
            return std::expected<Value, Failure>(std::unexpect, std::move(result.error()));
        }
        if constexpr (std::is_void_v<Value>) {
            map(std::move(*result));
            return std::expected<Value, Failure>();
        } else {
            return std::expected<Value, Failure>(map(std::move(*result)));
        }
    }
}

// After a result that succeeded with nothing, the next step; a failure ends the chain.
template <class Failure, class Next> auto then(std::expected<void, Failure> result, Next next) {
    using Result = std::invoke_result_t<Next&>;
    if (!result) {
        return Result(std::unexpect, std::move(result.error()));
    }
    return next();
}

// Runs `step` on every item in order; the first failure ends the run with it.
template <class Items, class Step> auto eachOf(const Items& items, Step step) {
    using Failure = typename std::invoke_result_t<Step&, decltype(*std::ranges::begin(items))>::error_type;
    for (const auto& item : items) {
        if (auto stepped = step(item); !stepped) {
            return std::expected<void, Failure>(std::unexpect, std::move(stepped.error()));
        }
    }
    return std::expected<void, Failure>();
}

// The texts of a query's first column as a set; values that are not texts are skipped.
template <class... Values>
SQLiteResult<std::set<std::string>> textSet(SQLiteConnection& db, std::string_view sql,
                                            const Values&... values) {
    return mapped(
        rowsOf(
            db, sql, [](const SQLiteStatement& row) { return row.text(0); }, values...),
        [](std::vector<std::string> texts) { return std::set<std::string>(texts.begin(), texts.end()); });
}

// For writes whose count of changed rows does not matter.
inline SQLiteResult<void> done(SQLiteResult<int64_t> changed) {
    return mapped(std::move(changed), [](int64_t) {});
}

} // namespace orvi::StoreValues
