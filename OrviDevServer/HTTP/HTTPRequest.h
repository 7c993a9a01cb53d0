#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvi::devserver {

// One request as it arrived. The path was split at "/" before its segments were percent-decoded, so
// an escaped slash stays inside its segment.
struct HTTPRequest {
    struct QueryItem {
        std::string name;
        std::string value;
    };

    std::string method;
    std::vector<std::string> path;
    std::vector<QueryItem> query;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    bool keepAlive = true;
    // The request asks to switch protocols, and its connection can be handed over (see
    // HTTPResponse::takeConnection).
    bool upgrade = false;

    std::optional<std::string_view> header(std::string_view lowerCaseName) const;
    // The body's length as the head announces it (the parser has checked the field); 0 without one.
    size_t bodyLength() const;
    // The first value of the query item `name`.
    std::optional<std::string_view> queryValue(std::string_view name) const;
    // The path as "/"-joined segments, as fault rules and logs read it.
    std::string pathText() const;
};

} // namespace orvi::devserver
