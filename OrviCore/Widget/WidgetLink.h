#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvi {

// Links the home-screen widget opens the app with: orvi://widget/<conversation>?note=…|start=new&key=…
// The key is a secret the app keeps in the widget projection; a link without the right key is refused.
namespace WidgetLink {

inline constexpr std::string_view scheme = "orvi";
inline constexpr std::string_view host = "widget";
// Longer link texts are refused before they are parsed.
inline constexpr size_t maxLinkBytes = 512;

struct Target {
    std::string conversationId;
    std::optional<std::string> noteId;
    bool startNew = false;
    friend bool operator==(const Target&, const Target&) = default;
};

// Does not check the identifiers; characters a link cannot hold as they stand are percent-escaped,
// so a link is always formed.
std::string url(const Target& target, std::string_view key);

// The target of a well-formed link carrying exactly the expected key, or none. Scheme and host are
// matched in any case; everything else exactly.
std::optional<Target> target(std::string_view url, const std::optional<std::string>& key);

// 32 secure random bytes as 64 lower-case hexadecimal digits.
std::string newKey();

} // namespace WidgetLink

} // namespace orvi
