#include "OrviCore/Widget/WidgetLink.h"

#include "OrviCore/Support/LowerCaseUuid.h"
#include "OrviCore/Support/SecureRandom.h"
#include "OrviCore/Support/UrlComponents.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace orvi::WidgetLink {

namespace {

std::string lowerCased(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// Takes as long wherever the keys differ, so a tapping attacker learns nothing from the time.
bool keysEqual(std::string_view presented, std::string_view expected) {
    if (presented.size() != expected.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (size_t index = 0; index < expected.size(); ++index) {
        difference |= static_cast<unsigned char>(presented[index] ^ expected[index]);
    }
    return difference == 0;
}

} // namespace

std::string url(const Target& target, std::string_view key) {
    UrlComponents parts;
    parts.scheme = scheme;
    parts.host = host;
    parts.path = "/" + target.conversationId;
    parts.queryItems.emplace();
    if (target.noteId) {
        parts.queryItems->push_back({"note", *target.noteId});
    }
    if (target.startNew) {
        parts.queryItems->push_back({"start", "new"});
    }
    parts.queryItems->push_back({"key", std::string(key)});
    return parts.text();
}

std::optional<Target> target(std::string_view url, const std::optional<std::string>& key) {
    if (!key || key->empty() || url.size() > maxLinkBytes) {
        return std::nullopt;
    }
    const auto parts = UrlComponents::parse(url);
    if (!parts || lowerCased(parts->scheme) != scheme || lowerCased(parts->host) != host) {
        return std::nullopt;
    }
    if (parts->user || parts->port || parts->fragment || !parts->queryItems) {
        return std::nullopt;
    }
    const std::string_view path = parts->path;
    if (!path.starts_with('/') || path.find('/', 1) != std::string_view::npos ||
        !isLowerCaseUuid(path.substr(1))) {
        return std::nullopt;
    }
    Target found{std::string(path.substr(1)), std::nullopt, false};
    std::optional<std::string> presented;
    std::array<bool, 3> seen{};
    for (const auto& item : *parts->queryItems) {
        const std::array<std::string_view, 3> names{"note", "start", "key"};
        const auto name = std::find(names.begin(), names.end(), item.name);
        if (name == names.end() || !item.value || std::exchange(seen[name - names.begin()], true)) {
            return std::nullopt;
        }
        if (item.name == "note") {
            if (!isLowerCaseUuid(*item.value)) {
                return std::nullopt;
            }
            found.noteId = *item.value;
        } else if (item.name == "start") {
            if (*item.value != "new") {
                return std::nullopt;
            }
            found.startNew = true;
        } else {
            presented = *item.value;
        }
    }
    if (!presented || !keysEqual(*presented, *key) || (found.noteId && found.startNew)) {
        return std::nullopt;
    }
    return found;
}

std::string newKey() {
    std::array<std::byte, 32> bytes;
    SecureRandom::fill(bytes);
    static constexpr char digits[] = "0123456789abcdef";
    std::string key;
    for (const std::byte byte : bytes) {
        const auto value = std::to_integer<unsigned>(byte);
        key += {digits[value >> 4], digits[value & 0xF]};
    }
    return key;
}

} // namespace orvi::WidgetLink
