#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace orvi {

// The kinds of thing an identifier can name. They are type tags only: an identifier of one kind
// cannot be passed where another is expected.
struct UserKind {};
struct ConversationKind {};
struct AccountKind {};
struct LiveInviteKind {};
struct RevisionKind {};
struct NoteKind {};

// An identifier exactly as the server or the local store gives it. Any text is valid, the empty
// text included; changing the kind takes the raw value explicitly.
template <class Kind> struct EntityID {
    std::string rawValue;

    EntityID() = default;
    explicit EntityID(std::string raw) : rawValue(std::move(raw)) {}
    // A literal is written for the place it stands in, so it may name an identifier directly; any
    // other text, or an identifier of another kind, still goes through the explicit form.
    EntityID(const char* raw) : rawValue(raw) {}
    EntityID(std::nullptr_t) = delete;

    // Reads as its raw text where a caller still takes plain text. Only a typed parameter keeps out
    // another kind's identifier, so this goes once every layer takes typed identifiers.
    operator const std::string&() const { return rawValue; }

    friend bool operator==(const EntityID&, const EntityID&) = default;
    // Ordered by the raw text, so that identifiers can key ordered sets and maps.
    friend bool operator<(const EntityID& a, const EntityID& b) { return a.rawValue < b.rawValue; }
    // Compared with plain text by its raw value; never with another kind's identifier.
    friend bool operator==(const EntityID& id, std::string_view text) { return id.rawValue == text; }
    friend bool operator==(const EntityID& id, const char* text) { return id.rawValue == text; }
    friend std::ostream& operator<<(std::ostream& out, const EntityID& id) { return out << id.rawValue; }
};

} // namespace orvi

template <class Kind> struct std::hash<orvi::EntityID<Kind>> {
    size_t operator()(const orvi::EntityID<Kind>& id) const noexcept {
        return std::hash<std::string>{}(id.rawValue);
    }
};
