#include "Orvi/Services/PushEvent.h"

#include "Orvi/Domain/CanonicalUUID.h"

#include <QJsonValue>
#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace orvi {

namespace {

constexpr std::array<std::pair<std::string_view, PushEvent::NoteChange>, 4> noteChanges{{
    {"NEW_NOTE", PushEvent::NoteChange::created},
    {"NOTE_MODIFIED", PushEvent::NoteChange::modified},
    {"NOTE_DELETED", PushEvent::NoteChange::deleted},
    {"REVISION_REMOVED", PushEvent::NoteChange::revisionRemoved},
}};

// The decimal text of a JSON number: whole numbers without a fraction or an exponent.
std::string decimalText(double number) {
    if (std::trunc(number) == number && std::abs(number) < 9.2e18) {
        return std::to_string(static_cast<int64_t>(number));
    }
    return QString::number(number, 'g', QLocale::FloatingPointShortest).toStdString();
}

// An optional sign and one or more decimal digits, within the signed 64-bit range.
std::optional<int64_t> signedDecimal(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9') {
            return std::nullopt;
        }
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The fields of one payload: required ones fail the whole read when missing or empty.
class Reader {
  public:
    explicit Reader(const PushEvent::Fields& fields) : fields_(fields) {}

    std::string required(std::string_view name) {
        const std::string value = optional(name);
        complete_ = complete_ && !value.empty();
        return value;
    }
    std::string optional(std::string_view name) const {
        const auto found = fields_.find(name);
        return found == fields_.end() ? std::string() : found->second;
    }
    // Absent when missing or empty.
    std::optional<std::string> present(std::string_view name) const {
        std::string value = optional(name);
        return value.empty() ? std::nullopt : std::optional(std::move(value));
    }
    // An identifier's text, read as the plain text above is.
    template <class Kind> EntityID<Kind> required(std::string_view name) {
        return EntityID<Kind>(required(name));
    }
    template <class Kind> EntityID<Kind> optional(std::string_view name) const {
        return EntityID<Kind>(optional(name));
    }
    template <class Kind> std::optional<EntityID<Kind>> present(std::string_view name) const {
        auto value = present(name);
        return value ? std::optional(EntityID<Kind>(std::move(*value))) : std::nullopt;
    }
    std::optional<PushEvent> event(PushEvent event) const {
        return complete_ ? std::optional(std::move(event)) : std::nullopt;
    }
    void require(bool condition) { complete_ = complete_ && condition; }

  private:
    const PushEvent::Fields& fields_;
    bool complete_ = true;
};

std::optional<PushEvent> readEvent(std::string_view type, Reader& read) {
    using E = PushEvent;
    if (type == "SILENT_SIGNAL_NUDGE") {
        return read.event(E::SignalNudge{read.required("sessionId"), read.required("fromDeviceId")});
    }
    if (type == "LIVE_INVITE") {
        PendingLiveInvite invite{.inviteId = read.required("inviteId"),
                                 .conversationId = read.required("conversationId"),
                                 .noteId = read.required("noteId"),
                                 .roomId = read.optional("roomId"),
                                 .fromUserId = read.optional("senderUserId"),
                                 .fromDisplayName = read.optional("senderDisplayName")};
        const std::optional<int64_t> expiresAt = signedDecimal(read.required("expiresAt"));
        read.require(expiresAt.has_value());
        invite.expiresAtMillis = expiresAt.value_or(0);
        return read.event(E::LiveInvite{std::move(invite)});
    }
    if (type == "LIVE_INVITE_CANCEL") {
        return read.event(E::LiveInviteCancel{read.required<LiveInviteKind>("inviteId")});
    }
    if (type == "LIVE_ANSWER_AVAILABLE") {
        return read.event(E::LiveAnswer{read.required<LiveInviteKind>("inviteId")});
    }
    if (type == "LIVE_NOTE_STARTED") {
        return read.event(E::LiveNoteStarted{read.required<ConversationKind>("conversationId"),
                                             read.required<NoteKind>("noteId")});
    }
    if (type == "LIVE_NOTE_ENDED") {
        return read.event(E::LiveNoteEnded{read.required<ConversationKind>("conversationId"),
                                           read.required<NoteKind>("noteId")});
    }
    if (type == "INVITATION_ACCEPTED") {
        return read.event(E::InvitationAccepted{read.present<ConversationKind>("conversationId"),
                                                read.required("peerUserId")});
    }
    if (type == "PARTNER_PROPOSED") {
        return read.event(E::PartnerProposed{read.required("requestId")});
    }
    if (type == "PARTNER_ACCEPTED") {
        return read.event(E::PartnerAccepted{read.required("requestId"), read.optional("peerUserId"),
                                             read.optional("peerDisplayName")});
    }
    if (type == "GROUP_CHANGED") {
        return read.event(E::GroupChanged{read.required<ConversationKind>("conversationId")});
    }
    if (type == "GROUP_ACCESS_REVOKED") {
        return read.event(E::GroupAccessRevoked{read.required<ConversationKind>("conversationId")});
    }
    if (type == "RELATIONSHIP_REMOVED") {
        return read.event(E::RelationshipRemoved{read.required("peerUserId"),
                                                 read.present<ConversationKind>("removedConversationId")});
    }
    if (type == "PROFILE_CHANGED") {
        return read.event(E::ProfileChanged{read.required<UserKind>("userId")});
    }
    if (type == "REPLY_REMINDER") {
        return read.event(
            E::ReplyReminder{read.required<ConversationKind>("conversationId"), read.optional("expiresAt")});
    }
    if (type == "COMMENT_CREATED") {
        return read.event(E::Comment{read.required<ConversationKind>("conversationId"),
                                     read.required<NoteKind>("noteId"), read.optional("commentId"),
                                     read.optional("silent") == "true"});
    }
    return std::nullopt;
}

// A key no other event shares.
std::string unrepeatable(std::string prefix) {
    return prefix + newUpperCaseUUID();
}

template <class Kind> std::optional<EntityID<Kind>> canonical(const std::string& id) {
    if (std::optional<std::string> checked = canonicalUUIDString(id)) {
        return EntityID<Kind>(std::move(*checked));
    }
    return std::nullopt;
}
template <class Kind> std::optional<EntityID<Kind>> canonical(const EntityID<Kind>& id) {
    return canonical<Kind>(id.rawValue);
}

} // namespace

std::string_view rawValue(PushEvent::NoteChange change) {
    for (const auto& [raw, each] : noteChanges) {
        if (each == change) {
            return raw;
        }
    }
    return {};
}

PushEvent::Fields PushEvent::fields(const QJsonObject& userInfo) {
    Fields fields;
    for (auto entry = userInfo.begin(); entry != userInfo.end(); ++entry) {
        if (entry.key() == QLatin1String("aps")) {
            continue;
        }
        const QJsonValue value = entry.value();
        std::string text;
        if (value.isString()) {
            text = value.toString().toStdString();
        } else if (value.isDouble()) {
            text = decimalText(value.toDouble());
        } else if (value.isBool()) {
            text = value.toBool() ? "1" : "0";
        } else {
            continue;
        }
        fields.emplace(entry.key().toStdString(), std::move(text));
    }
    return fields;
}

std::optional<PushEvent> PushEvent::from(const Fields& fields) {
    const auto type = fields.find("eventType");
    if (type == fields.end()) {
        return std::nullopt;
    }
    Reader read(fields);
    for (const auto& [raw, change] : noteChanges) {
        if (type->second == raw) {
            return read.event(Note{
                change, read.required<ConversationKind>("conversationId"), read.required<NoteKind>("noteId"),
                read.optional<RevisionKind>("revisionId"), read.optional("senderDisplayName")});
        }
    }
    return readEvent(type->second, read);
}

std::string PushEvent::dedupKey() const {
    return std::visit(
        [](const auto& event) -> std::string {
            using T = std::decay_t<decltype(event)>;
            if constexpr (std::is_same_v<T, Note>) {
                return std::string(rawValue(event.change)) + ":" + event.noteId.rawValue + ":" +
                       event.revisionId.rawValue;
            } else if constexpr (std::is_same_v<T, SignalNudge>) {
                return unrepeatable("nudge:" + event.sessionId + ":" + event.fromDeviceId + ":");
            } else if constexpr (std::is_same_v<T, LiveInvite>) {
                return "invite:" + event.invite.inviteId;
            } else if constexpr (std::is_same_v<T, LiveInviteCancel>) {
                return "cancel:" + event.inviteId.rawValue;
            } else if constexpr (std::is_same_v<T, LiveAnswer>) {
                return "answer:" + event.inviteId.rawValue;
            } else if constexpr (std::is_same_v<T, LiveNoteStarted>) {
                return "started:" + event.noteId.rawValue;
            } else if constexpr (std::is_same_v<T, LiveNoteEnded>) {
                return "ended:" + event.noteId.rawValue;
            } else if constexpr (std::is_same_v<T, InvitationAccepted>) {
                return "accepted:" + event.peerUserId;
            } else if constexpr (std::is_same_v<T, PartnerProposed>) {
                return "proposed:" + event.requestId;
            } else if constexpr (std::is_same_v<T, PartnerAccepted>) {
                return "partnered:" + event.requestId;
            } else if constexpr (std::is_same_v<T, ReplyReminder>) {
                return "reminder:" + event.conversationId.rawValue + ":" + event.endsAt;
            } else if constexpr (std::is_same_v<T, Comment>) {
                return "comment:" + event.noteId.rawValue + ":" + event.commentId;
            } else {
                return unrepeatable("repeatable:");
            }
        },
        value);
}

std::string_view PushEvent::caseName() const {
    static constexpr std::array<std::string_view, std::variant_size_v<Case>> names{"note",
                                                                                   "signalNudge",
                                                                                   "liveInvite",
                                                                                   "liveInviteCancel",
                                                                                   "liveAnswer",
                                                                                   "liveNoteStarted",
                                                                                   "liveNoteEnded",
                                                                                   "invitationAccepted",
                                                                                   "partnerProposed",
                                                                                   "partnerAccepted",
                                                                                   "groupChanged",
                                                                                   "groupAccessRevoked",
                                                                                   "relationshipRemoved",
                                                                                   "profileChanged",
                                                                                   "replyReminder",
                                                                                   "comment"};
    return names[value.index()];
}

std::optional<Route> PushEvent::destination() const {
    if (const auto* note = as<Note>()) {
        const bool shown = note->change == NoteChange::created || note->change == NoteChange::modified;
        const auto id = shown ? canonical<NoteKind>(note->noteId) : std::nullopt;
        return id ? std::optional<Route>(Route::Note{*id}) : std::nullopt;
    }
    if (const auto* live = as<LiveInvite>()) {
        const auto id = canonical<LiveInviteKind>(live->invite.inviteId);
        return id ? std::optional<Route>(Route::LiveInvite{*id}) : std::nullopt;
    }
    if (const auto* accepted = as<InvitationAccepted>()) {
        const auto id =
            accepted->conversationId ? canonical<ConversationKind>(*accepted->conversationId) : std::nullopt;
        return id ? std::optional<Route>(Route::Conversation{*id, std::nullopt}) : std::nullopt;
    }
    if (as<PartnerProposed>()) {
        return Route::Invite{InvitePane::contacts};
    }
    if (const auto* partnered = as<PartnerAccepted>()) {
        if (const auto id = canonical<UserKind>(partnered->peerUserId)) {
            return Route::Partnered{*id, partnered->peerName};
        }
        return Route::Invite{InvitePane::contacts};
    }
    if (const auto* group = as<GroupChanged>()) {
        const auto id = canonical<ConversationKind>(group->conversationId);
        return id ? std::optional<Route>(Route::Conversation{*id, std::nullopt}) : std::nullopt;
    }
    if (const auto* reminder = as<ReplyReminder>()) {
        const auto id = canonical<ConversationKind>(reminder->conversationId);
        return id ? std::optional<Route>(Route::WidgetEntry{*id, std::nullopt, false}) : std::nullopt;
    }
    if (const auto* comment = as<Comment>()) {
        const auto id = canonical<NoteKind>(comment->noteId);
        return id ? std::optional<Route>(Route::NoteComments{*id}) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace orvi
