#pragma once

#include "Orvi/Domain/EntityID.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvi {

// How a new-note canvas begins.
struct NewNoteStart {
    struct Camera {
        friend bool operator==(Camera, Camera) = default;
    };
    struct Gallery {
        friend bool operator==(Gallery, Gallery) = default;
    };
    struct Paper {
        uint32_t argb = 0;
        std::optional<std::string> style;
        friend bool operator==(const Paper&, const Paper&) = default;
    };
    using Case = std::variant<Camera, Gallery, Paper>;
    Case value;

    template <class T>
    requires std::constructible_from<Case, T> NewNoteStart(T start) : value(std::move(start)) {}
    // "camera", "gallery", or "paper:" with the colour in lower-case hex and ":" and the style if any.
    std::string description() const;
    friend bool operator==(const NewNoteStart&, const NewNoteStart&) = default;
};

// The pane of the invite screen.
enum class InvitePane { add, scan, contacts };
inline constexpr std::array allInvitePanes{InvitePane::add, InvitePane::scan, InvitePane::contacts};
std::string_view rawValue(InvitePane pane);
std::optional<InvitePane> invitePaneFromRaw(std::string_view raw);

// A destination of the app coordinator; the home screen is the root of the stack and has no route.
struct Route {
    struct Conversation {
        EntityID<ConversationKind> id;
        std::optional<std::string> initialTitle;
        friend bool operator==(const Conversation&, const Conversation&) = default;
    };
    struct Draft {
        EntityID<ConversationKind> id;
        std::optional<NewNoteStart> start;
        friend bool operator==(const Draft&, const Draft&) = default;
    };
    struct PeerDraft {
        EntityID<UserKind> id;
        friend bool operator==(const PeerDraft&, const PeerDraft&) = default;
    };
    struct Note {
        EntityID<NoteKind> id;
        friend bool operator==(const Note&, const Note&) = default;
    };
    struct NoteComments {
        EntityID<NoteKind> id;
        friend bool operator==(const NoteComments&, const NoteComments&) = default;
    };
    struct NoteHistory {
        EntityID<NoteKind> id;
        std::optional<EntityID<RevisionKind>> revision;
        friend bool operator==(const NoteHistory&, const NoteHistory&) = default;
    };
    struct Settings {
        friend bool operator==(Settings, Settings) = default;
    };
    struct Admin {
        friend bool operator==(Admin, Admin) = default;
    };
    struct Invite {
        InvitePane pane = InvitePane::add;
        friend bool operator==(Invite, Invite) = default;
    };
    struct Group {
        EntityID<ConversationKind> id;
        friend bool operator==(const Group&, const Group&) = default;
    };
    struct NewGroup {
        friend bool operator==(NewGroup, NewGroup) = default;
    };
    struct JoinPreview {
        std::string code;
        friend bool operator==(const JoinPreview&, const JoinPreview&) = default;
    };
    struct InvitePreview {
        std::string token;
        friend bool operator==(const InvitePreview&, const InvitePreview&) = default;
    };
    struct Partnered {
        EntityID<UserKind> id;
        std::string name;
        friend bool operator==(const Partnered&, const Partnered&) = default;
    };
    struct WidgetEntry {
        EntityID<ConversationKind> id;
        std::optional<EntityID<NoteKind>> note;
        bool startNew = false;
        friend bool operator==(const WidgetEntry&, const WidgetEntry&) = default;
    };
    struct LiveInvite {
        EntityID<LiveInviteKind> id;
        friend bool operator==(const LiveInvite&, const LiveInvite&) = default;
    };
    struct LiveDiagnostic {
        friend bool operator==(LiveDiagnostic, LiveDiagnostic) = default;
    };

    using Case = std::variant<Conversation, Draft, PeerDraft, Note, NoteComments, NoteHistory, Settings,
                              Admin, Invite, Group, NewGroup, JoinPreview, InvitePreview, Partnered,
                              WidgetEntry, LiveInvite, LiveDiagnostic>;
    Case value;

    template <class T>
    requires std::constructible_from<Case, T> Route(T route) : value(std::move(route)) {}
    template <class T> const T* as() const { return std::get_if<T>(&value); }
    friend bool operator==(const Route&, const Route&) = default;

    // The route as logs may show it in public: invitation codes and names never appear.
    std::string logDescription() const;

    // Incoming links: an invitation link (https on a trusted invite host, or the app's "orvi"
    // scheme) gives `invitePreview` or `joinPreview`; anything else gives none.
    static std::optional<Route> fromLink(std::string_view url, std::string_view inviteHost);
    // Text read from a QR code: only https links are accepted.
    static std::optional<Route> fromScannedText(std::string_view text, std::string_view inviteHost);

    struct LinkParts; // the components of a parsed link
    static std::optional<Route> fromUniversalLink(const LinkParts& link, std::string_view inviteHost);
    static std::optional<Route> fromAppSchemeLink(const LinkParts& link);
    static std::optional<std::vector<std::string>> linkPathComponents(std::string_view path);
    static bool isValidInviteCode(std::string_view code);
};

struct Route::LinkParts {
    std::string scheme;
    std::optional<std::string> host;
    std::string path;
    bool hasQuery = false;
};

} // namespace orvi

// Hashes over every payload, equal for equal values.
template <> struct std::hash<orvi::NewNoteStart> {
    std::size_t operator()(const orvi::NewNoteStart& start) const noexcept;
};
template <> struct std::hash<orvi::InvitePane> {
    std::size_t operator()(orvi::InvitePane pane) const noexcept;
};
template <> struct std::hash<orvi::Route> {
    std::size_t operator()(const orvi::Route& route) const noexcept;
};
