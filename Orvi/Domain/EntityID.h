#pragma once

#include <functional>
#include <ostream>
#include <string>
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

    friend bool operator==(const EntityID&, const EntityID&) = default;
    friend std::ostream& operator<<(std::ostream& out, const EntityID& id) { return out << id.rawValue; }
};

} // namespace orvi

template <class Kind> struct std::hash<orvi::EntityID<Kind>> {
    size_t operator()(const orvi::EntityID<Kind>& id) const noexcept {
        return std::hash<std::string>{}(id.rawValue);
    }
};
