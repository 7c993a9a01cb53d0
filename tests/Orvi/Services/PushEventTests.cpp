#include "Orvi/Services/PushEvent.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace orvi {
namespace {

const std::string pushedConversation = "5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f";
const std::string pushedNote = "0b1e3c6a-5d2f-4e8a-9c71-2f4d6b8e1a03";
const std::string pushedUser = "9a7c5e3b-1d2f-4a6b-8c0e-3f5a7b9d1c2e";

std::optional<PushEvent> parsed(const std::string& json) {
    return PushEvent::from(QJsonDocument::fromJson(QByteArray::fromStdString(json)).object());
}

TEST(PushEvent, UserInfoKeepsTextAndNumbersAsTextAndLeavesOutTheRest) {
    const auto fields = PushEvent::fields(
        QJsonDocument::fromJson(R"({"aps":{"alert":"hi"},"a":"text","b":1700000000123,"c":1.5,"d":true,
                                     "e":null,"f":[1],"g":{"x":"y"}})")
            .object());
    EXPECT_EQ(fields, (PushEvent::Fields{{"a", "text"}, {"b", "1700000000123"}, {"c", "1.5"}, {"d", "1"}}));
}

TEST(PushEvent, PayloadsWithoutAKnownKindOrARequiredFieldGiveNoEvent) {
    for (
        const char* json : {
            R"({"aps":{"content-available":1}})",
            R"({"eventType":"new_note","conversationId":"c","noteId":"n"})",
            R"({"eventType":"SOMETHING_ELSE","conversationId":"c"})",
            R"({"eventType":"NOTE_DELETED","conversationId":"c","noteId":""})",
            R"({"eventType":"NEW_NOTE","noteId":"n"})",
            R"({"eventType":"LIVE_INVITE","inviteId":"i","conversationId":"c","noteId":"n"})",
            R"({"eventType":"LIVE_INVITE","inviteId":"i","conversationId":"c","noteId":"n","expiresAt":"soon"})",
            R"({"eventType":"LIVE_INVITE","inviteId":"i","conversationId":"c","noteId":"n","expiresAt":"1.5"})",
            R"({"eventType":"LIVE_INVITE","inviteId":"i","conversationId":"c","noteId":"n","expiresAt":" 5"})",
            R"({"eventType":"LIVE_INVITE","inviteId":"i","conversationId":"c","noteId":"n","expiresAt":"+-5"})",
            R"({"eventType":"LIVE_INVITE","inviteId":"i","conversationId":"c","noteId":"n",
                 "expiresAt":"9223372036854775808"})",
            R"({"eventType":"PARTNER_PROPOSED"})",
            R"({"eventType":"COMMENT_CREATED","conversationId":"c"})",
        }) {
        EXPECT_EQ(parsed(json), std::nullopt) << json;
    }
}

TEST(PushEvent, EachKindReadsItsFieldsWithOptionalOnesEmptyOrAbsent) {
    const std::vector<std::pair<const char*, PushEvent>> cases{
        {R"({"eventType":"NEW_NOTE","conversationId":"c","noteId":"n"})",
         PushEvent::Note{PushEvent::NoteChange::created, "c", "n", "", ""}},
        {R"({"eventType":"REVISION_REMOVED","conversationId":"c","noteId":"n","revisionId":"r",
             "senderDisplayName":"Ada"})",
         PushEvent::Note{PushEvent::NoteChange::revisionRemoved, "c", "n", "r", "Ada"}},
        {R"({"eventType":"SILENT_SIGNAL_NUDGE","sessionId":"s","fromDeviceId":"d"})",
         PushEvent::SignalNudge{"s", "d"}},
        {R"({"eventType":"LIVE_INVITE","inviteId":"i","conversationId":"c","noteId":"n","expiresAt":1700000000000})",
         PushEvent::LiveInvite{{"i", "c", "n", "", "", "", 1700000000000}}},
        {R"({"eventType":"LIVE_INVITE","inviteId":"i","conversationId":"c","noteId":"n","expiresAt":"+42",
             "roomId":"r","senderUserId":"u","senderDisplayName":"Ada"})",
         PushEvent::LiveInvite{{"i", "c", "n", "r", "u", "Ada", 42}}},
        {R"({"eventType":"LIVE_INVITE_CANCEL","inviteId":"i"})", PushEvent::LiveInviteCancel{"i"}},
        {R"({"eventType":"LIVE_ANSWER_AVAILABLE","inviteId":"i"})", PushEvent::LiveAnswer{"i"}},
        {R"({"eventType":"LIVE_NOTE_STARTED","conversationId":"c","noteId":"n"})",
         PushEvent::LiveNoteStarted{"c", "n"}},
        {R"({"eventType":"LIVE_NOTE_ENDED","conversationId":"c","noteId":"n"})",
         PushEvent::LiveNoteEnded{"c", "n"}},
        {R"({"eventType":"INVITATION_ACCEPTED","peerUserId":"u","conversationId":""})",
         PushEvent::InvitationAccepted{std::nullopt, "u"}},
        {R"({"eventType":"PARTNER_PROPOSED","requestId":"q"})", PushEvent::PartnerProposed{"q"}},
        {R"({"eventType":"PARTNER_ACCEPTED","requestId":"q","peerDisplayName":"Ada"})",
         PushEvent::PartnerAccepted{"q", "", "Ada"}},
        {R"({"eventType":"GROUP_CHANGED","conversationId":"c"})", PushEvent::GroupChanged{"c"}},
        {R"({"eventType":"GROUP_ACCESS_REVOKED","conversationId":"c"})", PushEvent::GroupAccessRevoked{"c"}},
        {R"({"eventType":"RELATIONSHIP_REMOVED","peerUserId":"u","removedConversationId":"c"})",
         PushEvent::RelationshipRemoved{"u", "c"}},
        {R"({"eventType":"PROFILE_CHANGED","userId":"u"})", PushEvent::ProfileChanged{"u"}},
        {R"({"eventType":"REPLY_REMINDER","conversationId":"c","expiresAt":"tomorrow"})",
         PushEvent::ReplyReminder{"c", "tomorrow"}},
        {R"({"eventType":"COMMENT_CREATED","conversationId":"c","noteId":"n","silent":"true"})",
         PushEvent::Comment{"c", "n", "", true}},
        {R"({"eventType":"COMMENT_CREATED","conversationId":"c","noteId":"n","silent":"TRUE"})",
         PushEvent::Comment{"c", "n", "", false}},
        {R"({"eventType":"COMMENT_CREATED","conversationId":"c","noteId":"n","silent":true})",
         PushEvent::Comment{"c", "n", "", false}},
    };
    for (const auto& [json, expected] : cases) {
        EXPECT_EQ(parsed(json), expected) << json;
    }
}

TEST(PushEvent, KeysRecogniseRepeatsExceptOfKindsThatComeAgainForGoodReasons) {
    EXPECT_EQ(PushEvent(PushEvent::Note{PushEvent::NoteChange::created, "c", "n", "", ""}).dedupKey(),
              "NEW_NOTE:n:");
    EXPECT_EQ(PushEvent(PushEvent::Comment{"c", "n", "m", false}).dedupKey(), "comment:n:m");
    EXPECT_EQ(PushEvent(PushEvent::ReplyReminder{"c", "e"}).dedupKey(), "reminder:c:e");
    EXPECT_EQ(PushEvent(PushEvent::LiveInvite{{.inviteId = "i"}}).dedupKey(), "invite:i");
    EXPECT_EQ(PushEvent(PushEvent::PartnerAccepted{"q", "u", "Ada"}).dedupKey(), "partnered:q");

    const PushEvent nudge = PushEvent::SignalNudge{"s", "d"};
    EXPECT_TRUE(nudge.dedupKey().starts_with("nudge:s:d:"));
    EXPECT_NE(nudge.dedupKey(), nudge.dedupKey());
    const PushEvent group = PushEvent::GroupChanged{"c"};
    EXPECT_TRUE(group.dedupKey().starts_with("repeatable:"));
    EXPECT_NE(group.dedupKey(), group.dedupKey());
    EXPECT_EQ(group.caseName(), "groupChanged");
    EXPECT_EQ(nudge.caseName(), "signalNudge");
}

TEST(PushEvent, ATapLeadsToTheEventsScreenOnlyForCanonicalIdentifiers) {
    using Change = PushEvent::NoteChange;
    const std::string upper = "0B1E3C6A-5D2F-4E8A-9C71-2F4D6B8E1A03";
    const std::vector<std::pair<PushEvent, std::optional<Route>>> cases{
        {PushEvent::Note{Change::modified, EntityID<ConversationKind>(pushedConversation),
                         EntityID<NoteKind>(pushedNote), "", ""},
         Route::Note{EntityID<NoteKind>(pushedNote)}},
        {PushEvent::Note{Change::created, EntityID<ConversationKind>(pushedConversation),
                         EntityID<NoteKind>(upper), "", ""},
         std::nullopt},
        {PushEvent::Note{Change::deleted, EntityID<ConversationKind>(pushedConversation),
                         EntityID<NoteKind>(pushedNote), "", ""},
         std::nullopt},
        {PushEvent::LiveInvite{{.inviteId = pushedNote}},
         Route::LiveInvite{EntityID<LiveInviteKind>(pushedNote)}},
        {PushEvent::InvitationAccepted{EntityID<ConversationKind>(pushedConversation), pushedUser},
         Route::Conversation{EntityID<ConversationKind>(pushedConversation), std::nullopt}},
        {PushEvent::InvitationAccepted{std::nullopt, pushedUser}, std::nullopt},
        {PushEvent::PartnerProposed{"q"}, Route::Invite{InvitePane::contacts}},
        {PushEvent::PartnerAccepted{"q", pushedUser, "Ada"},
         Route::Partnered{EntityID<UserKind>(pushedUser), "Ada"}},
        {PushEvent::PartnerAccepted{"q", "", "Ada"}, Route::Invite{InvitePane::contacts}},
        {PushEvent::GroupChanged{EntityID<ConversationKind>(pushedConversation)},
         Route::Conversation{EntityID<ConversationKind>(pushedConversation), std::nullopt}},
        {PushEvent::ReplyReminder{EntityID<ConversationKind>(pushedConversation), ""},
         Route::WidgetEntry{EntityID<ConversationKind>(pushedConversation), std::nullopt, false}},
        {PushEvent::Comment{EntityID<ConversationKind>(pushedConversation), EntityID<NoteKind>(pushedNote),
                            "", false},
         Route::NoteComments{EntityID<NoteKind>(pushedNote)}},
        {PushEvent::GroupAccessRevoked{EntityID<ConversationKind>(pushedConversation)}, std::nullopt},
        {PushEvent::LiveNoteStarted{EntityID<ConversationKind>(pushedConversation),
                                    EntityID<NoteKind>(pushedNote)},
         std::nullopt},
    };
    for (const auto& [event, expected] : cases) {
        EXPECT_EQ(event.destination(), expected) << event.caseName();
    }
}

} // namespace
} // namespace orvi
