#include "Orvi/API/Bodies/ResponseBodies.h"
#include "Orvi/API/Bodies/StickerBodies.h"
#include "Orvi/API/Endpoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace orvi {

namespace {

using enum Endpoint::Method;

const QUrl base("https://api.example.test/");

std::string urlOf(const Endpoint& endpoint) {
    return endpoint.url(base).toEncoded().toStdString();
}

Endpoint built(std::expected<Endpoint, APIError> endpoint) {
    EXPECT_TRUE(endpoint.has_value());
    return endpoint.value_or(Endpoint{});
}

struct Row {
    Endpoint endpoint;
    Endpoint::Method method;
    std::string url; // below api/v1/
    std::optional<std::string> body;
    Endpoint::Access access = Endpoint::Protected{};
};

void expectRows(const std::vector<Row>& rows) {
    for (const auto& row : rows) {
        EXPECT_EQ(row.endpoint.method, row.method) << row.url;
        EXPECT_EQ(urlOf(row.endpoint), "https://api.example.test/api/v1/" + row.url);
        EXPECT_EQ(row.endpoint.body, row.body) << row.url;
        EXPECT_EQ(row.endpoint.access, row.access) << row.url;
    }
}

} // namespace

TEST(Endpoint, EscapingKeepsEveryIdentifierOneSegmentAndWritesPairsInOrder) {
    EXPECT_EQ(urlOf(Endpoint{.path = {"notes", "a b/c"}}), "https://api.example.test/api/v1/notes/a%20b%2Fc");
    EXPECT_EQ(urlOf(Endpoint::adminPeople("", std::string("x+y"))),
              "https://api.example.test/api/v1/admin/users?query=&cursor=x%2By");
    EXPECT_EQ(urlOf(Endpoint{}), "https://api.example.test/api/v1/");
    EXPECT_EQ(Endpoint::escape("Az09-._~"), "Az09-._~");
    EXPECT_EQ(Endpoint::escape("\xC3\xA9 =&?%+/"), "%C3%A9%20%3D%26%3F%25%2B%2F");
    EXPECT_EQ(urlOf(Endpoint::comments("c", "n", -5)),
              "https://api.example.test/api/v1/conversations/c/notes/n/comments?before=-5");
}

TEST(Endpoint, EmptyAndDotSegmentsCannotBeSent) {
    EXPECT_TRUE(Endpoint::removeMember("c", "u").hasSendablePath());
    EXPECT_TRUE(Endpoint{}.hasSendablePath());
    for (const char* segment : {"", ".", ".."}) {
        EXPECT_FALSE(Endpoint::removeMember("c", segment).hasSendablePath()) << segment;
    }
    EXPECT_TRUE(Endpoint::removeMember("c", "...").hasSendablePath());
    EXPECT_EQ(Endpoint{.path = {"me"}}.loggedPath(), "me");
    EXPECT_EQ(Endpoint{}.loggedPath(), "");
}

TEST(Endpoint, MethodsAreMadeOnlyFromTheirExactNames) {
    EXPECT_EQ(fromRawValue<Endpoint::Method>("DELETE"), del);
    EXPECT_EQ(fromRawValue<Endpoint::Method>("delete"), std::nullopt);
    EXPECT_EQ(fromRawValue<Endpoint::Method>(""), std::nullopt);
    EXPECT_EQ(rawValue(patch), "PATCH");
}

TEST(Endpoint, EqualityWeighsTokenAccessAndQueryOrder) {
    EXPECT_NE(built(Endpoint::enrollDevice({}, "a")), built(Endpoint::enrollDevice({}, "b")));
    EXPECT_NE(Endpoint::drawingIdeas("en"),
              (Endpoint{.path = {"drawing", "ideas"}, .query = {{"language", "en"}}}));
    EXPECT_NE((Endpoint{.query = {{"a", "1"}, {"b", "2"}}}), (Endpoint{.query = {{"b", "2"}, {"a", "1"}}}));
    EXPECT_EQ(&Endpoint::friendRequests(), &Endpoint::friendRequests());
    EXPECT_EQ(JSONValue(0.0), JSONValue(-0.0));
    EXPECT_FALSE(JSONValue(NAN) == JSONValue(NAN));
    EXPECT_EQ(JSONValue::parse(R"({"a":1,"b":2})"), JSONValue::parse(R"({"b":2,"a":1})"));
}

TEST(Endpoint, ABodyThatCannotBeWrittenUnalteredMakesNoEndpoint) {
    EXPECT_EQ(Endpoint::jsonRequest(JSONValue::object({{"x", INFINITY}}), post, {"a"}),
              std::unexpected(APIError::malformed()));
    EXPECT_EQ(Endpoint::createGroup({.name = "caf\xC3"}), std::unexpected(APIError::malformed()));
    EXPECT_EQ(built(Endpoint::updateDevice({.deviceName = "a/b", .maxRevisionFormatVersion = 8})).body,
              R"({"deviceName":"a/b","maxRevisionFormatVersion":8})");
}

TEST(Endpoint, AccountDeviceAndAppDataCatalogue) {
    expectRows({
        {built(Endpoint::enrollDevice({.installationId = "i", .identityPublicKey = "k"}, "T")), post,
         "accounts/firebase/devices",
         R"({"identityPublicKey":"k","installationId":"i","maxRevisionFormatVersion":8})",
         Endpoint::Enrollment{"T"}},
        {Endpoint::profile(), get, "me", std::nullopt},
        {built(Endpoint::updateProfile({.displayName = "Ann"})), patch, "me", R"({"displayName":"Ann"})"},
        {Endpoint::deleteAccount(), del, "me", std::nullopt},
        {Endpoint::userProfile("u/1"), get, "users/u%2F1/profile", std::nullopt},
        {Endpoint::devices(), get, "devices", std::nullopt},
        {Endpoint::announceRevisionFormat(), patch, "devices/me", R"({"maxRevisionFormatVersion":8})"},
        {built(Endpoint::renameDevice("Desk")), patch, "devices/me",
         R"({"deviceName":"Desk","maxRevisionFormatVersion":8})"},
        {built(Endpoint::registerPushToken("f")), put, "devices/me/fcm-token",
         R"({"fcmToken":"f","pushPlatform":"APPLE"})"},
        {Endpoint::clearPushToken(), put, "devices/me/fcm-token", R"({"fcmToken":null})"},
        {built(Endpoint::mutedConversations({{"c1", "c2"}})), put, "devices/me/muted-conversations",
         R"({"conversationIds":["c1","c2"]})"},
        {built(Endpoint::uploadUsageDay({.day = "2026-01-05", .appVersion = "1", .osVersion = "2"})), post,
         "analytics/daily",
         *api::encode(api::DailyAnalyticsDTO{.day = "2026-01-05", .appVersion = "1", .osVersion = "2"})},
        {Endpoint::deleteUsageStatistics(), del, "analytics", std::nullopt},
        {Endpoint::drawingIdeas("pt BR"), get, "drawing/ideas?language=pt%20BR", std::nullopt,
         Endpoint::Public{}},
        {Endpoint::drawingVersions("en"), get, "drawing/versions?language=en", std::nullopt,
         Endpoint::Public{}},
        {Endpoint::adminSummary(), get, "admin/summary", std::nullopt},
        {Endpoint::adminPeople("", std::nullopt), get, "admin/users?query=", std::nullopt},
        {built(Endpoint::setAdmin("u", true)), put, "admin/users/u/role", R"({"admin":true})"},
        {Endpoint::stickerLibrary(std::nullopt), get, "me/stickers", std::nullopt},
        {Endpoint::stickerLibrary("p2"), get, "me/stickers?cursor=p2", std::nullopt},
        {built(Endpoint::saveSticker("s", "m")), put, "me/stickers/s", R"({"mediaId":"m"})"},
        {Endpoint::deleteSticker("s"), del, "me/stickers/s", std::nullopt},
    });
}

TEST(Endpoint, RelationshipRequestAndInvitationCatalogue) {
    expectRows({
        {Endpoint::relationships(), get, "relationships", std::nullopt},
        {built(Endpoint::changeRelationshipType("r", "FRIEND")), patch, "relationships/r",
         R"({"type":"FRIEND"})"},
        {Endpoint::removeRelationship("r"), del, "relationships/r", std::nullopt},
        {Endpoint::friendRequests(), get, "friend-requests", std::nullopt},
        {built(Endpoint::sendFriendRequest("u")), post, "friend-requests", R"({"userId":"u"})"},
        {Endpoint::acceptFriendRequest("q"), post, "friend-requests/q/accept", std::nullopt},
        {Endpoint::declineFriendRequest("q/x"), post, "friend-requests/q%2Fx/decline", std::nullopt},
        {Endpoint::withdrawFriendRequest("q"), del, "friend-requests/q", std::nullopt},
        {Endpoint::partnerRequests(), get, "partner-requests", std::nullopt},
        {built(Endpoint::proposePartner("u")), post, "partner-requests", R"({"userId":"u"})"},
        {Endpoint::acceptPartnerRequest("q"), post, "partner-requests/q/accept", std::nullopt},
        {Endpoint::declinePartnerRequest("q"), post, "partner-requests/q/decline", std::nullopt},
        {Endpoint::withdrawPartnerRequest("q"), del, "partner-requests/q", std::nullopt},
        {Endpoint::invitations(), get, "invitations", std::nullopt},
        {built(Endpoint::createInvitation({.relationshipType = "PARTNER", .expiresInSeconds = 60})), post,
         "invitations", R"({"expiresInSeconds":60,"relationshipType":"PARTNER"})"},
        {built(Endpoint::resolveInvitation("t/1")), post, "invitations/resolve", R"({"token":"t/1"})"},
        {built(Endpoint::acceptInvitation("t/1")), post, "invitations/accept", R"({"token":"t/1"})"},
        {Endpoint::revokeInvitation("i"), del, "invitations/i", std::nullopt},
    });
}

TEST(Endpoint, ConversationAndGroupCatalogue) {
    expectRows({
        {Endpoint::conversations(), get, "conversations", std::nullopt},
        {Endpoint::conversation("c"), get, "conversations/c", std::nullopt},
        {built(Endpoint::createGroup({.name = "G"})), post, "conversations", R"({"name":"G"})"},
        {built(Endpoint::updateGroup("c", {.avatarMediaId = "m"})), patch, "conversations/c",
         R"({"avatarMediaId":"m"})"},
        {built(Endpoint::openDirectConversation("u")), post, "conversations/direct", R"({"userId":"u"})"},
        {built(Endpoint::deleteDirectConversation("u")), del, "conversations/direct", R"({"userId":"u"})"},
        {Endpoint::removeFromHome("c"), del, "conversations/c/me", std::nullopt},
        {Endpoint::repairStreak("c"), post, "conversations/c/streak/repair", std::nullopt},
        {Endpoint::streakRepairs(), get, "me/streak-repairs", std::nullopt},
        {Endpoint::members("c"), get, "conversations/c/members", std::nullopt},
        {built(Endpoint::addMember("c", "u")), post, "conversations/c/members", R"({"userId":"u"})"},
        {Endpoint::leaveGroup("c"), del, "conversations/c/members/me", std::nullopt},
        {Endpoint::removeMember("c", "u"), del, "conversations/c/members/u", std::nullopt},
        {built(Endpoint::setMemberRole("c", "u", "ADMIN")), patch, "conversations/c/members/u",
         R"({"role":"ADMIN"})"},
        {Endpoint::allowRejoin("c", "u"), post, "conversations/c/members/u/rejoin", std::nullopt},
        {built(Endpoint::transferOwnership("c", "u")), post, "conversations/c/ownership",
         R"({"userId":"u"})"},
        {Endpoint::removals("c"), get, "conversations/c/removals", std::nullopt},
        {Endpoint::groupInvitations("c"), get, "conversations/c/invitations", std::nullopt},
        {built(Endpoint::createGroupInvitation("c", {})), post, "conversations/c/invitations", "{}"},
        {Endpoint::revokeGroupInvitation("c", "i"), del, "conversations/c/invitations/i", std::nullopt},
        {built(Endpoint::resolveGroupInvitation("t")), post, "group-invitations/resolve", R"({"token":"t"})"},
        {built(Endpoint::acceptGroupInvitation("t")), post, "group-invitations/accept", R"({"token":"t"})"},
        {built(Endpoint::groupInvitationAvatar("t")), post, "group-invitations/avatar", R"({"token":"t"})"},
    });
}

TEST(Endpoint, NoteRevisionMediaAndCommentCatalogue) {
    expectRows({
        {Endpoint::notes("c"), get, "conversations/c/notes", std::nullopt},
        {built(Endpoint::createNote("c", {.backgroundColor = -1})), post, "conversations/c/notes",
         R"({"backgroundColor":-1})"},
        {Endpoint::note("n"), get, "notes/n", std::nullopt},
        {Endpoint::deleteNote("n"), del, "notes/n", std::nullopt},
        {Endpoint::deleteNoteForMe("n"), del, "notes/n/for-me", std::nullopt},
        {Endpoint::holdNote("n"), post, "notes/n/hold", std::nullopt},
        {Endpoint::releaseHold("n", true), del, "notes/n/hold?posting=1", std::nullopt},
        {Endpoint::releaseHold("n", false), del, "notes/n/hold", std::nullopt},
        {Endpoint::revisionCompatibility("c"), get, "conversations/c/revision-compatibility", std::nullopt},
        {Endpoint::revisions("n"), get, "notes/n/revisions", std::nullopt},
        {built(Endpoint::authorizeRevision("n", {})), post, "notes/n/revisions/uploads",
         R"({"composite":{"sha256":"","size":0},"delta":{"sha256":"","size":0},"overlay":{"sha256":"","size":0}})"},
        {built(Endpoint::appendRevision("n", {.uploadToken = "t", .baseSequence = 2, .contentHash = "h"})),
         post, "notes/n/revisions",
         *api::encode(
             api::AppendRevisionRequestDTO{.uploadToken = "t", .baseSequence = 2, .contentHash = "h"})},
        {Endpoint::deleteRevision("n", "r"), del, "notes/n/revisions/r", std::nullopt},
        {Endpoint::revisionDownload("n", "r"), get, "notes/n/revisions/r/download", std::nullopt},
        {built(Endpoint::createUpload({.mimeType = "image/png", .size = 1, .sha256 = "ab"})), post,
         "media/uploads", R"({"height":0,"mimeType":"image/png","sha256":"ab","size":1,"width":0})"},
        {built(Endpoint::registerMedia("t/1")), post, "media", R"({"uploadToken":"t/1"})"},
        {Endpoint::mediaDownload("m"), get, "media/m/download", std::nullopt},
        {Endpoint::comments("c", "n", std::nullopt), get, "conversations/c/notes/n/comments", std::nullopt},
        {built(Endpoint::postComments("c", "n", {.roomId = "r"})), post, "conversations/c/notes/n/comments",
         R"({"comments":[],"roomId":"r"})"},
    });
}

TEST(Endpoint, LiveSessionAndLiveInvitationCatalogue) {
    expectRows({
        {built(Endpoint::createLiveSession("c", {.noteId = "n"})), post, "conversations/c/live-sessions",
         R"({"noteId":"n"})"},
        {Endpoint::currentLiveSession("c", std::nullopt), get, "conversations/c/live-sessions/current",
         std::nullopt},
        {Endpoint::currentLiveSession("c", "n"), get, "conversations/c/live-sessions/current?noteId=n",
         std::nullopt},
        {Endpoint::liveSession("s"), get, "live-sessions/s", std::nullopt},
        {Endpoint::joinLiveSession("s"), post, "live-sessions/s/members", std::nullopt},
        {built(Endpoint::postSignal("s", {.toDeviceId = "d", .messageType = "offer", .payload = "p"})), post,
         "live-sessions/s/signals", R"({"messageType":"offer","payload":"p","toDeviceId":"d"})"},
        {Endpoint::signals("s", 0), get, "live-sessions/s/signals?after=0", std::nullopt},
        {Endpoint::sync("s", -3), get, "live-sessions/s/sync?after=-3", std::nullopt},
        {Endpoint::liveSessionIce("s"), post, "live-sessions/s/ice", std::nullopt},
        {Endpoint::liveSessionSocket("s"), get, "live-sessions/s/socket", std::nullopt},
        {built(Endpoint::createLiveInvite("c", {.noteId = "n", .offer = "o"})), post,
         "conversations/c/live-invites", R"({"candidates":[],"noteId":"n","offer":"o"})"},
        {Endpoint::liveInviteBootstrap("i"), get, "live-invites/i/bootstrap", std::nullopt},
        {built(Endpoint::acceptLiveInvite("i", {.negotiationId = "g", .answer = "a"})), post,
         "live-invites/i/accept", R"({"answer":"a","candidates":[],"negotiationId":"g"})"},
        {Endpoint::liveInviteAnswer("i"), get, "live-invites/i/answer", std::nullopt},
        {built(Endpoint::postLiveInviteCandidates("i", {.negotiationId = "g", .candidates = {"x"}})), post,
         "live-invites/i/candidates", R"({"candidates":["x"],"negotiationId":"g"})"},
        {Endpoint::liveInviteCandidates("i", 12), get, "live-invites/i/candidates?after=12", std::nullopt},
        {Endpoint::liveInviteIce("i"), post, "live-invites/i/ice", std::nullopt},
        {built(Endpoint::cancelLiveInvite("i", {})), post, "live-invites/i/cancel", "{}"},
    });
}

TEST(StickerBodies, ASavedStickerReadsWithOrWithoutItsRemovalTime) {
    const auto page = api::decode<api::StickerLibraryPageDTO>(
        R"({"stickers":[{"stickerId":"s","mediaId":"m","createdAt":5,"deletedAt":null},)"
        R"({"stickerId":"t","mediaId":"n","createdAt":6,"deletedAt":7}],"nextCursor":"c"})");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->stickers.size(), 2u);
    EXPECT_EQ(page->stickers[0].deletedAt, std::nullopt);
    EXPECT_EQ(page->stickers[1].deletedAt, 7);
    EXPECT_EQ(page->nextCursor, "c");
    EXPECT_FALSE(api::decode<api::SavedStickerDTO>(R"({"stickerId":"s","createdAt":5})"));
}

// A conversation's identifier cannot stand for a note's, nor plain text for either.
static_assert(!std::is_convertible_v<EntityID<ConversationKind>, EntityID<NoteKind>>);
static_assert(!std::is_convertible_v<std::string, EntityID<NoteKind>>);
static_assert(std::is_invocable_v<decltype(&Endpoint::note), EntityID<NoteKind>>);
static_assert(!std::is_invocable_v<decltype(&Endpoint::note), EntityID<ConversationKind>>);
static_assert(!std::is_invocable_v<decltype(&Endpoint::comments), EntityID<NoteKind>,
                                   EntityID<ConversationKind>, std::optional<int64_t>>);

} // namespace orvi
