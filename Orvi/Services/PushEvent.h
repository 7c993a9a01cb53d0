#pragma once

#include "Orvi/Domain/Route.h"
#include "OrviCore/Live/LiveInvite.h"

#include <QJsonObject>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvi {

// What a push from the backend says happened, read from its flat data fields ("eventType" and the
// fields of that kind). Identifiers are kept exactly as received; only `destination` checks them.
// A plain value.
struct PushEvent {
    enum class NoteChange { created, modified, deleted, revisionRemoved };

    struct Note {
        NoteChange change = NoteChange::created;
        EntityID<ConversationKind> conversationId;
        EntityID<NoteKind> noteId;
        EntityID<RevisionKind> revisionId;
        std::string senderName;
        friend bool operator==(const Note&, const Note&) = default;
    };
    struct SignalNudge {
        std::string sessionId;
        std::string fromDeviceId;
        friend bool operator==(const SignalNudge&, const SignalNudge&) = default;
    };
    struct LiveInvite {
        PendingLiveInvite invite;
        friend bool operator==(const LiveInvite&, const LiveInvite&) = default;
    };
    struct LiveInviteCancel {
        EntityID<LiveInviteKind> inviteId;
        friend bool operator==(const LiveInviteCancel&, const LiveInviteCancel&) = default;
    };
    struct LiveAnswer {
        EntityID<LiveInviteKind> inviteId;
        friend bool operator==(const LiveAnswer&, const LiveAnswer&) = default;
    };
    struct LiveNoteStarted {
        EntityID<ConversationKind> conversationId;
        EntityID<NoteKind> noteId;
        friend bool operator==(const LiveNoteStarted&, const LiveNoteStarted&) = default;
    };
    struct LiveNoteEnded {
        EntityID<ConversationKind> conversationId;
        EntityID<NoteKind> noteId;
        friend bool operator==(const LiveNoteEnded&, const LiveNoteEnded&) = default;
    };
    struct InvitationAccepted {
        std::optional<EntityID<ConversationKind>> conversationId;
        std::string peerUserId;
        friend bool operator==(const InvitationAccepted&, const InvitationAccepted&) = default;
    };
    struct PartnerProposed {
        std::string requestId;
        friend bool operator==(const PartnerProposed&, const PartnerProposed&) = default;
    };
    struct PartnerAccepted {
        std::string requestId;
        std::string peerUserId;
        std::string peerName;
        friend bool operator==(const PartnerAccepted&, const PartnerAccepted&) = default;
    };
    struct GroupChanged {
        EntityID<ConversationKind> conversationId;
        friend bool operator==(const GroupChanged&, const GroupChanged&) = default;
    };
    struct GroupAccessRevoked {
        EntityID<ConversationKind> conversationId;
        friend bool operator==(const GroupAccessRevoked&, const GroupAccessRevoked&) = default;
    };
    struct RelationshipRemoved {
        std::string peerUserId;
        std::optional<EntityID<ConversationKind>> conversationId;
        friend bool operator==(const RelationshipRemoved&, const RelationshipRemoved&) = default;
    };
    struct ProfileChanged {
        EntityID<UserKind> userId;
        friend bool operator==(const ProfileChanged&, const ProfileChanged&) = default;
    };
    struct ReplyReminder {
        EntityID<ConversationKind> conversationId;
        std::string endsAt;
        friend bool operator==(const ReplyReminder&, const ReplyReminder&) = default;
    };
    struct Comment {
        EntityID<ConversationKind> conversationId;
        EntityID<NoteKind> noteId;
        std::string commentId;
        bool silent = false;
        friend bool operator==(const Comment&, const Comment&) = default;
    };

    using Case =
        std::variant<Note, SignalNudge, LiveInvite, LiveInviteCancel, LiveAnswer, LiveNoteStarted,
                     LiveNoteEnded, InvitationAccepted, PartnerProposed, PartnerAccepted, GroupChanged,
                     GroupAccessRevoked, RelationshipRemoved, ProfileChanged, ReplyReminder, Comment>;
    Case value;

    template <class T>
    requires std::constructible_from<Case, T> PushEvent(T event) : value(std::move(event)) {}
    template <class T> const T* as() const { return std::get_if<T>(&value); }
    friend bool operator==(const PushEvent&, const PushEvent&) = default;

    using Fields = std::map<std::string, std::string, std::less<>>;

    // The data fields of a notification's user info: text values as they are, numbers as their
    // decimal text, booleans as "1" or "0"; "aps" and every other value are left out.
    static Fields fields(const QJsonObject& userInfo);
    static std::optional<PushEvent> from(const QJsonObject& userInfo) { return from(fields(userInfo)); }
    // None for an unknown kind or a required field missing or empty.
    static std::optional<PushEvent> from(const Fields& fields);

    // Equal for repeats of one event; kinds that may come again for good reasons get a fresh key
    // every time.
    std::string dedupKey() const;
    // The kind's name, for logs.
    std::string_view caseName() const;
    // Where a tap on its notification leads; none when it leads nowhere or an identifier is not canonical.
    std::optional<Route> destination() const;
};

// The "eventType" a note change arrived as.
std::string_view rawValue(PushEvent::NoteChange change);

} // namespace orvi
