#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvi {

// The parts of an absolute URL, percent-decoded, as far as app links need them:
// scheme "://" [user@] host [":" port] path ["?" query] ["#" fragment].
struct UrlComponents {
    struct QueryItem {
        std::string name;
        std::optional<std::string> value; // none for an item without "="
        friend bool operator==(const QueryItem&, const QueryItem&) = default;
    };

    std::string scheme;
    std::optional<std::string> user;
    std::string host;
    std::optional<std::string> port;
    std::string path;
    std::optional<std::vector<QueryItem>> queryItems; // none without "?"
    std::optional<std::string> fragment;

    // None for text that is not a well-formed URL with an authority: characters outside the URL
    // alphabet, a malformed scheme or a broken percent escape.
    static std::optional<UrlComponents> parse(std::string_view text);

    // scheme://host + path + query (user, port and fragment are never built), escaping what each part does
    // not allow as it stands
    // ("&", "=" and "#" inside query names and values included).
    std::string text() const;
};

} // namespace orvi
