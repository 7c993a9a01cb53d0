#include "Orvi/API/APIClient.h"
#include "Orvi/API/Bodies/ResponseBodies.h"
#include "Orvi/Accounts/VerificationEmailSender.h"
#include "OrviCore/Ideas/DrawingIdeas.h"
#include "OrviCore/Ideas/DrawingVersions.h"
#include "tests/Support/TestDevServer.h"
#include "tests/Support/TestRoomSocket.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;

// Sends through the app's own client and decodes the answer as the catalogue names it.
template <class T> T sent(APIClient& client, std::expected<Endpoint, APIError> endpoint) {
    if (!endpoint) {
        ADD_FAILURE() << "the endpoint did not build";
        return T{};
    }
    auto answer = QCoro::waitFor(client.send<T>(std::move(*endpoint)));
    EXPECT_TRUE(answer.has_value()) << std::string(endpoint->loggedPath());
    return answer.value_or(T{});
}

void sentUnread(APIClient& client, std::expected<Endpoint, APIError> endpoint) {
    ASSERT_TRUE(endpoint);
    const auto path = std::string(endpoint->loggedPath());
    EXPECT_TRUE(QCoro::waitFor(client.send(std::move(*endpoint)))) << path;
}

// Every factory of the catalogue that the server serves, sent as the app sends it, in an order in
// which each finds what the earlier ones made.
TEST(Catalogue, EveryEndpointAnswersTheAppsOwnClient) {
    TestDevServer server;
    auto alice = server.enroll("alice", "Alice");
    auto bob = server.enroll("bob", "Bob");
    auto asAlice = server.client(alice);
    auto asBob = server.client(bob);
    APIClient& a = *asAlice;
    APIClient& b = *asBob;

    // Accounts, devices and app data.
    auto enrolled = sent<api::EnrollmentResponseDTO>(
        a, Endpoint::enrollDevice(
               {.installationId = alice.deviceId, .identityPublicKey = TestDevServer::identityPublicKey()},
               alice.token));
    EXPECT_EQ(enrolled.userId, alice.userId);
    // With no identity emulator behind it, the server sends no verification mails.
    VerificationEmailSender mail(QUrl(QString::fromStdString(server.server().apiBase())));
    EXPECT_EQ(QCoro::waitFor(mail.send(alice.token)), false);
    EXPECT_EQ(sent<api::ProfileDTO>(a, Endpoint::profile()).device.deviceId, alice.deviceId);
    EXPECT_EQ(sent<api::UserProfileDTO>(a, Endpoint::updateProfile({.displayName = "Ally"})).displayName,
              "Ally");
    EXPECT_EQ(
        sent<api::UserProfileDTO>(b, Endpoint::userProfile(EntityID<UserKind>(alice.userId))).displayName,
        "Ally");
    EXPECT_EQ(sent<api::DeviceListDTO>(a, Endpoint::devices()).devices.size(), 1u);
    sentUnread(a, Endpoint::updateDevice({.deviceName = "Desk", .maxRevisionFormatVersion = 8}));
    sentUnread(a, Endpoint::announceRevisionFormat());
    sentUnread(a, Endpoint::registerPushToken("push-token"));
    sentUnread(a, Endpoint::clearPushToken());
    sentUnread(a, Endpoint::mutedConversations({}));
    sentUnread(a, Endpoint::uploadUsageDay({.day = "2026-12-15", .appVersion = "1.0", .osVersion = "17"}));
    sentUnread(a, Endpoint::deleteUsageStatistics());
    const auto ideas = QCoro::waitFor(a.send(Endpoint::drawingIdeas("en")));
    ASSERT_TRUE(ideas);
    EXPECT_TRUE(DrawingIdeas::decode(ideas->bytes.toStdString()));
    const auto versions = QCoro::waitFor(a.send(Endpoint::drawingVersions("en")));
    ASSERT_TRUE(versions);
    EXPECT_TRUE(
        DrawingVersions::fromJson(json::parse(versions->bytes.toStdString()).value_or(json::Value())));
    EXPECT_EQ(
        server.control("PUT", "staff-role", R"({"userId":")" + alice.userId + R"(","role":"OWNER"})").status,
        204);
    EXPECT_EQ(sent<api::AdminSummaryDTO>(a, Endpoint::adminSummary()).role, "OWNER");
    EXPECT_EQ(sent<api::AdminUserPageDTO>(a, Endpoint::adminPeople("Bob", std::nullopt)).users.size(), 1u);
    sentUnread(a, Endpoint::setAdmin(EntityID<UserKind>(bob.userId), true));

    // Relationships, requests and invitations.
    const auto link =
        sent<api::CreateInvitationResponseDTO>(a, Endpoint::createInvitation({.relationshipType = "FRIEND"}));
    EXPECT_EQ(sent<api::InvitationListDTO>(a, Endpoint::invitations()).invitations.size(), 1u);
    EXPECT_EQ(sent<api::InvitationPreviewDTO>(b, Endpoint::resolveInvitation(link.token)).inviter.userId,
              alice.userId);
    const auto accepted = sent<api::AcceptInvitationResponseDTO>(b, Endpoint::acceptInvitation(link.token));
    sentUnread(a, Endpoint::revokeInvitation(link.invitationId));
    const auto friends = sent<api::RelationshipListDTO>(a, Endpoint::relationships());
    ASSERT_EQ(friends.relationships.size(), 1u);
    const auto proposal =
        sent<api::PartnerRequestResponseDTO>(a, Endpoint::proposePartner(EntityID<UserKind>(bob.userId)));
    ASSERT_TRUE(proposal.requestId);
    EXPECT_EQ(sent<api::PendingRequestListDTO>(b, Endpoint::partnerRequests()).incoming.size(), 1u);
    sent<api::PartnerRequestResponseDTO>(b, Endpoint::acceptPartnerRequest(*proposal.requestId));
    EXPECT_EQ(sent<api::ChangeRelationshipTypeResponseDTO>(
                  a, Endpoint::changeRelationshipType(accepted.relationshipId, "FRIEND"))
                  .type,
              "FRIEND");
    sent<api::RemoveRelationshipResponseDTO>(a, Endpoint::removeRelationship(accepted.relationshipId));
    sentUnread(a, Endpoint::sendFriendRequest(EntityID<UserKind>(bob.userId)));
    auto incoming = sent<api::PendingRequestListDTO>(b, Endpoint::friendRequests()).incoming;
    ASSERT_EQ(incoming.size(), 1u);
    sentUnread(b, Endpoint::declineFriendRequest(incoming[0].requestId));
    sentUnread(a, Endpoint::sendFriendRequest(EntityID<UserKind>(bob.userId)));
    const auto asked = sent<api::PendingRequestListDTO>(a, Endpoint::friendRequests()).outgoing;
    ASSERT_EQ(asked.size(), 1u);
    sentUnread(a, Endpoint::withdrawFriendRequest(asked[0].requestId));
    sentUnread(a, Endpoint::sendFriendRequest(EntityID<UserKind>(bob.userId)));
    incoming = sent<api::PendingRequestListDTO>(b, Endpoint::friendRequests()).incoming;
    ASSERT_EQ(incoming.size(), 1u);
    sent<api::FriendRequestResponseDTO>(b, Endpoint::acceptFriendRequest(incoming[0].requestId));
    sentUnread(b, Endpoint::proposePartner(EntityID<UserKind>(alice.userId)));
    const auto outgoing = sent<api::PendingRequestListDTO>(b, Endpoint::partnerRequests()).outgoing;
    ASSERT_EQ(outgoing.size(), 1u);
    sentUnread(b, Endpoint::withdrawPartnerRequest(outgoing[0].requestId));
    sentUnread(b, Endpoint::proposePartner(EntityID<UserKind>(alice.userId)));
    const auto proposed = sent<api::PendingRequestListDTO>(a, Endpoint::partnerRequests()).incoming;
    ASSERT_EQ(proposed.size(), 1u);
    sentUnread(a, Endpoint::declinePartnerRequest(proposed[0].requestId));

    // Conversations.
    const auto direct =
        sent<api::DirectConversationDTO>(a, Endpoint::openDirectConversation(EntityID<UserKind>(bob.userId)));
    EXPECT_EQ(sent<api::ConversationListDTO>(a, Endpoint::conversations()).conversations.size(), 1u);
    EXPECT_EQ(
        sent<api::GroupDTO>(a, Endpoint::conversation(EntityID<ConversationKind>(direct.conversationId)))
            .memberCount,
        2);
    const auto group = sent<api::GroupDTO>(a, Endpoint::createGroup({.name = "Crew"}));
    EXPECT_EQ(group.myRole, "OWNER");
    EXPECT_EQ(sent<api::GroupDTO>(a, Endpoint::updateGroup(EntityID<ConversationKind>(group.conversationId),
                                                           {.name = "Crew 2"}))
                  .name,
              "Crew 2");
    sentUnread(a, Endpoint::addMember(EntityID<ConversationKind>(group.conversationId),
                                      EntityID<UserKind>(bob.userId)));
    sentUnread(a, Endpoint::setMemberRole(EntityID<ConversationKind>(group.conversationId),
                                          EntityID<UserKind>(bob.userId), "ADMIN"));
    sentUnread(a, Endpoint::transferOwnership(EntityID<ConversationKind>(group.conversationId),
                                              EntityID<UserKind>(bob.userId)));
    sentUnread(b, Endpoint::removeMember(EntityID<ConversationKind>(group.conversationId),
                                         EntityID<UserKind>(alice.userId)));
    EXPECT_EQ(sent<api::GroupRemovalListDTO>(
                  b, Endpoint::removals(EntityID<ConversationKind>(group.conversationId)))
                  .removals.size(),
              1u);
    sentUnread(b, Endpoint::allowRejoin(EntityID<ConversationKind>(group.conversationId),
                                        EntityID<UserKind>(alice.userId)));
    const auto joinLink = sent<api::GroupInvitationDTO>(
        b, Endpoint::createGroupInvitation(EntityID<ConversationKind>(group.conversationId), {}));
    EXPECT_EQ(sent<api::GroupInvitationListDTO>(
                  b, Endpoint::groupInvitations(EntityID<ConversationKind>(group.conversationId)))
                  .invitations.size(),
              1u);
    EXPECT_FALSE(sent<api::GroupInvitationPreviewDTO>(a, Endpoint::resolveGroupInvitation(joinLink.shortCode))
                     .removed);
    EXPECT_TRUE(sent<api::GroupJoinResultDTO>(a, Endpoint::acceptGroupInvitation(joinLink.shortCode)).joined);
    EXPECT_EQ(
        sent<api::GroupMemberListDTO>(a, Endpoint::members(EntityID<ConversationKind>(group.conversationId)))
            .members.size(),
        2u);
    sentUnread(b, Endpoint::revokeGroupInvitation(EntityID<ConversationKind>(group.conversationId),
                                                  joinLink.invitationId));
    sentUnread(a, Endpoint::leaveGroup(EntityID<ConversationKind>(group.conversationId)));
    EXPECT_EQ(
        sent<api::GroupMemberListDTO>(a, Endpoint::members(EntityID<ConversationKind>(direct.conversationId)))
            .members.size(),
        2u);

    // Media, notes and revisions; the bytes go through the storage transport.
    auto storage = server.storage();
    const auto stage = [&](const QByteArray& bytes) {
        const auto file = QString::fromStdString((server.dataFolder() / "staged").string());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        return file;
    };
    const QByteArray png = TestDevServer::png(4, 4);
    const auto pngDigest = QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex().toStdString();
    const auto upload = sent<api::CreateUploadResponseDTO>(
        a, Endpoint::createUpload(
               {.mimeType = "image/png", .size = png.size(), .width = 4, .height = 4, .sha256 = pngDigest}));
    EXPECT_TRUE(QCoro::waitFor(storage->upload(stage(png), QUrl(QString::fromStdString(upload.uploadUrl)),
                                               "image/png", upload.uploadHeaders)));
    const auto media = sent<api::MediaObjectDTO>(a, Endpoint::registerMedia(upload.uploadToken));
    EXPECT_EQ(sent<api::MediaDownloadDTO>(b, Endpoint::mediaDownload(media.mediaId)).sha256, pngDigest);
    sentUnread(a, Endpoint::saveSticker("heart", media.mediaId));
    EXPECT_EQ(sent<api::StickerLibraryPageDTO>(a, Endpoint::stickerLibrary(std::nullopt)).stickers.size(),
              1u);
    sentUnread(a, Endpoint::deleteSticker("heart"));
    const auto note =
        sent<api::NoteDTO>(a, Endpoint::createNote(EntityID<ConversationKind>(direct.conversationId),
                                                   {.backgroundMediaId = media.mediaId}));
    EXPECT_EQ(sent<api::NoteListDTO>(b, Endpoint::notes(EntityID<ConversationKind>(direct.conversationId)))
                  .notes.size(),
              1u);
    EXPECT_EQ(sent<api::RevisionCompatibilityDTO>(
                  a, Endpoint::revisionCompatibility(EntityID<ConversationKind>(direct.conversationId)))
                  .minimumRevisionFormatVersion,
              8);
    const api::RevisionPartRequestDTO part{.size = png.size(), .sha256 = pngDigest};
    const auto authorized = sent<api::AuthorizeRevisionResponseDTO>(
        a, Endpoint::authorizeRevision(EntityID<NoteKind>(note.noteId),
                                       {.delta = part, .overlay = part, .composite = part}));
    for (const auto& [name, address] : authorized.uploads) {
        EXPECT_TRUE(QCoro::waitFor(storage->upload(stage(png), QUrl(QString::fromStdString(address.url)),
                                                   "application/octet-stream", address.headers)));
    }
    const auto revision = sent<api::RevisionDTO>(
        a, Endpoint::appendRevision(
               EntityID<NoteKind>(note.noteId),
               {.uploadToken = authorized.uploadToken, .contentHash = pngDigest, .formatVersion = 8}));
    EXPECT_EQ(
        sent<api::RevisionListDTO>(b, Endpoint::revisions(EntityID<NoteKind>(note.noteId))).currentSequence,
        1);
    EXPECT_EQ(sent<api::RevisionDownloadDTO>(
                  b, Endpoint::revisionDownload(EntityID<NoteKind>(note.noteId),
                                                EntityID<RevisionKind>(revision.revisionId)))
                  .downloads.size(),
              3u);
    EXPECT_EQ(sent<api::NoteDTO>(b, Endpoint::note(EntityID<NoteKind>(note.noteId))).currentRevisionId,
              revision.revisionId);
    const auto pictures = sent<api::GroupDTO>(a, Endpoint::createGroup({.name = "Pictures"}));
    sent<api::GroupDTO>(a, Endpoint::updateGroup(EntityID<ConversationKind>(pictures.conversationId),
                                                 {.avatarMediaId = media.mediaId}));
    const auto picturesLink = sent<api::GroupInvitationDTO>(
        a, Endpoint::createGroupInvitation(EntityID<ConversationKind>(pictures.conversationId), {}));
    EXPECT_EQ(sent<api::MediaDownloadDTO>(b, Endpoint::groupInvitationAvatar(picturesLink.shortCode)).mediaId,
              media.mediaId);
    const auto posted = sent<api::PostCommentsResponseDTO>(
        b, Endpoint::postComments(EntityID<ConversationKind>(direct.conversationId),
                                  EntityID<NoteKind>(note.noteId),
                                  {.comments = {{.commentId = "c1", .body = "nice", .clientCreatedAt = 1}}}));
    EXPECT_EQ(posted.acceptedCommentIds, std::vector<std::string>{"c1"});
    EXPECT_EQ(
        sent<api::CommentPageDTO>(a, Endpoint::comments(EntityID<ConversationKind>(direct.conversationId),
                                                        EntityID<NoteKind>(note.noteId), std::nullopt))
            .comments.size(),
        1u);
    EXPECT_TRUE(
        sent<api::CommentPageDTO>(a, Endpoint::comments(EntityID<ConversationKind>(direct.conversationId),
                                                        EntityID<NoteKind>(note.noteId), 1))
            .comments.empty());
    const auto repairs =
        QCoro::waitFor(a.send(Endpoint{.method = Endpoint::Method::get, .path = {"me", "streak-repairs"}}));
    ASSERT_TRUE(repairs);
    EXPECT_EQ(repairs->bytes, R"({"repairsLeft":3})");
    EXPECT_EQ(
        QCoro::waitFor(a.send(Endpoint::repairStreak(EntityID<ConversationKind>(direct.conversationId))))
            .error(),
        APIError::service(409, "STREAK_NOT_LAPSED"));
    const auto live = sent<api::LiveSessionDTO>(
        a, Endpoint::createLiveSession(EntityID<ConversationKind>(direct.conversationId),
                                       {.noteId = note.noteId}));
    EXPECT_EQ(sent<api::LiveSessionDTO>(
                  b, Endpoint::currentLiveSession(EntityID<ConversationKind>(direct.conversationId),
                                                  EntityID<NoteKind>(note.noteId)))
                  .sessionId,
              live.sessionId);
    EXPECT_EQ(sent<api::LiveSessionDTO>(b, Endpoint::joinLiveSession(live.sessionId)).members.size(), 2u);
    EXPECT_EQ(sent<api::LiveSessionDTO>(b, Endpoint::liveSession(live.sessionId)).members.size(), 2u);
    sent<api::SignalDTO>(
        a, Endpoint::postSignal(live.sessionId,
                                {.toDeviceId = bob.deviceId, .messageType = "offer", .payload = "sdp"}));
    EXPECT_EQ(sent<api::SignalPageDTO>(b, Endpoint::signals(live.sessionId, 0)).signals.size(), 1u);
    EXPECT_EQ(sent<api::SessionSyncDTO>(b, Endpoint::sync(live.sessionId, 0)).signals.size(), 1u);
    sent<api::IceConfigurationDTO>(b, Endpoint::liveSessionIce(live.sessionId));
    const auto socket =
        QCoro::waitFor(b.socketRequest(Endpoint::liveSessionSocket(live.sessionId), std::nullopt, {}));
    ASSERT_TRUE(socket);
    testing::TestRoomSocket room;
    ASSERT_TRUE(room.open(socket->request));
    EXPECT_EQ(room.frame(1).event, "present");
    const auto liveInvite = sent<api::LiveInviteDTO>(
        a, Endpoint::createLiveInvite(EntityID<ConversationKind>(direct.conversationId),
                                      {.noteId = note.noteId, .offer = "offer"}));
    const auto boot = sent<api::LiveInviteBootstrapDTO>(
        b, Endpoint::liveInviteBootstrap(EntityID<LiveInviteKind>(liveInvite.inviteId)));
    EXPECT_EQ(boot.sessionId, live.sessionId);
    sent<api::LiveInviteAcceptanceDTO>(
        b, Endpoint::acceptLiveInvite(EntityID<LiveInviteKind>(liveInvite.inviteId),
                                      {.negotiationId = boot.negotiationId, .answer = "answer"}));
    EXPECT_EQ(sent<api::LiveInviteAnswerDTO>(
                  a, Endpoint::liveInviteAnswer(EntityID<LiveInviteKind>(liveInvite.inviteId)))
                  .status,
              "ACCEPTED");
    sent<api::LiveInviteCandidateBatchDTO>(
        a,
        Endpoint::postLiveInviteCandidates(EntityID<LiveInviteKind>(liveInvite.inviteId),
                                           {.negotiationId = boot.negotiationId, .candidates = {"0|0|c"}}));
    EXPECT_EQ(sent<api::LiveInviteCandidatesDTO>(
                  b, Endpoint::liveInviteCandidates(EntityID<LiveInviteKind>(liveInvite.inviteId), 0))
                  .candidates.size(),
              1u);
    sent<api::LiveInviteIceDTO>(b, Endpoint::liveInviteIce(EntityID<LiveInviteKind>(liveInvite.inviteId)));
    EXPECT_EQ(sent<api::LiveInviteCancellationDTO>(
                  a, Endpoint::cancelLiveInvite(EntityID<LiveInviteKind>(liveInvite.inviteId), {}))
                  .status,
              "CANCELLED");
    sentUnread(a, Endpoint::holdNote(EntityID<NoteKind>(note.noteId)));
    sentUnread(a, Endpoint::releaseHold(EntityID<NoteKind>(note.noteId), true));
    sentUnread(a, Endpoint::deleteRevision(EntityID<NoteKind>(note.noteId),
                                           EntityID<RevisionKind>(revision.revisionId)));
    sentUnread(b, Endpoint::deleteNoteForMe(EntityID<NoteKind>(note.noteId)));
    sentUnread(a, Endpoint::deleteNote(EntityID<NoteKind>(note.noteId)));
    sentUnread(a, Endpoint::deleteDirectConversation(EntityID<UserKind>(bob.userId)));
    const auto again =
        sent<api::DirectConversationDTO>(a, Endpoint::openDirectConversation(EntityID<UserKind>(bob.userId)));
    EXPECT_TRUE(again.created);
    sentUnread(a, Endpoint::removeFromHome(EntityID<ConversationKind>(again.conversationId)));

    // Last, as it ends the account.
    sentUnread(b, Endpoint::deleteAccount());
}

// Each refusal reaches the app's client as the service failure it classifies.
TEST(Catalogue, RefusalsReachTheClientAsServiceFailures) {
    TestDevServer server;
    auto alice = server.enroll("alice");
    auto client = server.client(alice);
    const auto failure = [&](std::expected<Endpoint, APIError> endpoint) {
        return QCoro::waitFor(client->send(std::move(*endpoint))).error();
    };
    EXPECT_EQ(failure(Endpoint::resolveInvitation("nothing")), APIError::service(400, "INVALID_INVITATION"));
    EXPECT_EQ(failure(Endpoint::conversation("6f1d8a52-0d0e-4c55-9a3c-2b58e9f1b7a4")),
              APIError::service(404, "NOT_FOUND"));
    EXPECT_EQ(failure(Endpoint::updateProfile({.displayName = ""})),
              APIError::service(400, "VALIDATION_ERROR"));
    EXPECT_EQ(server.control("POST", "revoke-device", R"({"deviceId":")" + alice.deviceId + R"("})").status,
              204);
    EXPECT_EQ(failure(Endpoint::profile()), APIError::service(403, "DEVICE_NOT_REGISTERED"));
}

} // namespace
} // namespace orvi::devserver
