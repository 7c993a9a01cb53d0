#pragma once

#include "Orvi/API/APIError.h"
#include "Orvi/API/Bodies/Body.h"
#include "Orvi/Domain/EntityID.h"
#include "OrviCore/Support/RawValues.h"

#include <QUrl>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvi {

namespace api {
struct AppendRevisionRequestDTO;
struct AuthorizeRevisionRequestDTO;
struct AcceptLiveInviteRequestDTO;
struct CancelLiveInviteRequestDTO;
struct CreateGroupInvitationRequestDTO;
struct CreateGroupRequestDTO;
struct CreateInvitationRequestDTO;
struct CreateLiveInviteRequestDTO;
struct CreateLiveSessionRequestDTO;
struct CreateNoteRequestDTO;
struct CreateUploadRequestDTO;
struct DailyAnalyticsDTO;
struct EnrollmentRequestDTO;
struct MutedConversationsRequestDTO;
struct PostCommentsRequestDTO;
struct PostLiveInviteCandidatesRequestDTO;
struct PostSignalRequestDTO;
struct UpdateDeviceNameRequestDTO;
struct UpdateGroupRequestDTO;
struct UpdateProfileRequestDTO;
} // namespace api

// A JSON value for the bodies no record expresses (an explicit null): a JSON document, whose
// equality is the one bodies need (objects by members, 0 equal to -0, NaN equal to nothing).
using JSONValue = json::Value;

// One call of the backend's API, without any transport: method, path below "api/v1/", query,
// the body already encoded, and how the request is authorised. Plain value.
struct Endpoint {
    enum class Method : uint8_t { get, post, put, patch, del };

    struct Enrollment {
        std::string idToken; // the identity provider's token, sent as the bearer token
        friend bool operator==(const Enrollment&, const Enrollment&) = default;
    };
    struct Public {
        friend bool operator==(Public, Public) = default;
    };
    struct Protected {
        friend bool operator==(Protected, Protected) = default;
    };
    using Access = std::variant<Enrollment, Public, Protected>;

    struct QueryItem {
        std::string name;
        std::string value;
        friend bool operator==(const QueryItem&, const QueryItem&) = default;
    };

    Method method = Method::get;
    std::vector<std::string> path;
    std::vector<QueryItem> query;
    std::optional<std::string> body;
    Access access = Protected{};

    friend bool operator==(const Endpoint&, const Endpoint&) = default;

    // The request URL: the base's text, "api/v1/", the escaped segments joined by "/", and the
    // escaped query pairs after "?" when there are any.
    QUrl url(const QUrl& base) const;
    // Whether every path segment can stand as one: none is empty, "." or "..", which a URL would
    // merge with its neighbours, so that DELETE …/members/.. would reach the conversation itself.
    bool hasSendablePath() const;
    // The first path segment, all that is ever logged of a path (identifiers come later).
    std::string_view loggedPath() const { return path.empty() ? std::string_view() : path.front(); }

    // UTF-8 bytes, the 66 unreserved characters of RFC 3986 unchanged and every other byte as %XX.
    static std::string escape(std::string_view text);

    // The shared builders of the catalogue.
    template <api::Body T>
    static std::expected<Endpoint, APIError> jsonRequest(const T& value, Method method,
                                                         std::vector<std::string> path) {
        return jsonRequest(api::encodeValue(value), method, std::move(path));
    }
    static std::expected<Endpoint, APIError> jsonRequest(const JSONValue& value, Method method,
                                                         std::vector<std::string> path);
    static Endpoint resource(std::string_view collection, std::string_view id, Method method);
    // The path [collection, id, rest...], no query, no body, protected.
    static Endpoint item(Method method, std::string_view collection, std::string_view id,
                         std::initializer_list<std::string_view> rest);

    // Accounts, devices and app data.
    static std::expected<Endpoint, APIError> enrollDevice(const api::EnrollmentRequestDTO& request,
                                                          std::string_view idToken);
    static const Endpoint& profile();
    static std::expected<Endpoint, APIError> updateProfile(const api::UpdateProfileRequestDTO& change);
    static const Endpoint& deleteAccount();
    static Endpoint userProfile(const EntityID<UserKind>& userId);
    static const Endpoint& devices();
    static std::expected<Endpoint, APIError> updateDevice(const api::UpdateDeviceNameRequestDTO& change);
    // Both tell the newest revision format this app reads.
    static std::expected<Endpoint, APIError> renameDevice(std::string_view name);
    static Endpoint announceRevisionFormat();
    static std::expected<Endpoint, APIError> registerPushToken(std::string_view token);
    static Endpoint clearPushToken();
    // The local backend's push channel, a WebSocket of the signed-in device.
    static Endpoint pushChannel();
    static std::expected<Endpoint, APIError>
    mutedConversations(const api::MutedConversationsRequestDTO& muted);
    static std::expected<Endpoint, APIError> uploadUsageDay(const api::DailyAnalyticsDTO& day);
    static const Endpoint& deleteUsageStatistics();
    static Endpoint drawingPack(std::vector<std::string> path, std::string_view language);
    static Endpoint drawingIdeas(std::string_view language);
    static Endpoint drawingVersions(std::string_view language);
    static const Endpoint& adminSummary();
    static Endpoint adminPeople(std::string_view query, const std::optional<std::string>& cursor);
    static std::expected<Endpoint, APIError> setAdmin(const EntityID<UserKind>& userId, bool admin);
    static Endpoint stickerLibrary(const std::optional<std::string>& cursor);
    static std::expected<Endpoint, APIError> saveSticker(std::string_view id, std::string_view mediaId);
    static Endpoint deleteSticker(std::string_view id);

    // Relationships, requests and invitations.
    static const Endpoint& relationships();
    static std::expected<Endpoint, APIError> changeRelationshipType(std::string_view relationshipId,
                                                                    std::string_view type);
    static Endpoint removeRelationship(std::string_view relationshipId);
    static const Endpoint& friendRequests();
    static std::expected<Endpoint, APIError> sendFriendRequest(const EntityID<UserKind>& userId);
    static Endpoint acceptFriendRequest(std::string_view requestId);
    static Endpoint declineFriendRequest(std::string_view requestId);
    static Endpoint withdrawFriendRequest(std::string_view requestId);
    static const Endpoint& partnerRequests();
    static std::expected<Endpoint, APIError> proposePartner(const EntityID<UserKind>& userId);
    static Endpoint partnerRequestAction(std::string_view requestId, std::string_view action);
    static Endpoint acceptPartnerRequest(std::string_view requestId);
    static Endpoint declinePartnerRequest(std::string_view requestId);
    static Endpoint withdrawPartnerRequest(std::string_view requestId);
    static const Endpoint& invitations();
    static std::expected<Endpoint, APIError> createInvitation(const api::CreateInvitationRequestDTO& request);
    static std::expected<Endpoint, APIError> resolveInvitation(std::string_view token);
    static std::expected<Endpoint, APIError> acceptInvitation(std::string_view token);
    static Endpoint revokeInvitation(std::string_view invitationId);

    // Conversations and groups.
    static const Endpoint& conversations();
    static Endpoint conversation(const EntityID<ConversationKind>& conversationId);
    static std::expected<Endpoint, APIError> createGroup(const api::CreateGroupRequestDTO& request);
    static std::expected<Endpoint, APIError> updateGroup(const EntityID<ConversationKind>& conversationId,
                                                         const api::UpdateGroupRequestDTO& change);
    static std::expected<Endpoint, APIError> openDirectConversation(const EntityID<UserKind>& userId);
    static std::expected<Endpoint, APIError> deleteDirectConversation(const EntityID<UserKind>& userId);
    static Endpoint removeFromHome(const EntityID<ConversationKind>& conversationId);
    static Endpoint repairStreak(const EntityID<ConversationKind>& conversationId);
    static const Endpoint& streakRepairs();
    static Endpoint members(const EntityID<ConversationKind>& conversationId);
    static std::expected<Endpoint, APIError>
    conversationUserReference(const EntityID<ConversationKind>& conversationId, std::string_view resource,
                              const EntityID<UserKind>& userId);
    static std::expected<Endpoint, APIError> addMember(const EntityID<ConversationKind>& conversationId,
                                                       const EntityID<UserKind>& userId);
    static Endpoint leaveGroup(const EntityID<ConversationKind>& conversationId);
    static Endpoint conversationItemDelete(const EntityID<ConversationKind>& conversationId,
                                           std::string_view resource, std::string_view id);
    static Endpoint removeMember(const EntityID<ConversationKind>& conversationId,
                                 const EntityID<UserKind>& userId);
    static std::expected<Endpoint, APIError> setMemberRole(const EntityID<ConversationKind>& conversationId,
                                                           const EntityID<UserKind>& userId,
                                                           std::string_view role);
    static Endpoint allowRejoin(const EntityID<ConversationKind>& conversationId,
                                const EntityID<UserKind>& userId);
    static std::expected<Endpoint, APIError>
    transferOwnership(const EntityID<ConversationKind>& conversationId, const EntityID<UserKind>& userId);
    static Endpoint removals(const EntityID<ConversationKind>& conversationId);
    static Endpoint groupInvitations(const EntityID<ConversationKind>& conversationId);
    static std::expected<Endpoint, APIError>
    createGroupInvitation(const EntityID<ConversationKind>& conversationId,
                          const api::CreateGroupInvitationRequestDTO& request);
    static Endpoint revokeGroupInvitation(const EntityID<ConversationKind>& conversationId,
                                          std::string_view invitationId);
    static std::expected<Endpoint, APIError> resolveGroupInvitation(std::string_view token);
    static std::expected<Endpoint, APIError> acceptGroupInvitation(std::string_view token);
    static std::expected<Endpoint, APIError> groupInvitationAvatar(std::string_view token);

    // Notes, revisions, media and comments.
    static Endpoint notes(const EntityID<ConversationKind>& conversationId);
    static std::expected<Endpoint, APIError> createNote(const EntityID<ConversationKind>& conversationId,
                                                        const api::CreateNoteRequestDTO& request);
    static Endpoint note(const EntityID<NoteKind>& noteId);
    static Endpoint deleteNote(const EntityID<NoteKind>& noteId);
    static Endpoint deleteNoteForMe(const EntityID<NoteKind>& noteId);
    static Endpoint holdNote(const EntityID<NoteKind>& noteId);
    static Endpoint releaseHold(const EntityID<NoteKind>& noteId, bool posting);
    static Endpoint revisionCompatibility(const EntityID<ConversationKind>& conversationId);
    static Endpoint revisions(const EntityID<NoteKind>& noteId);
    static std::expected<Endpoint, APIError>
    authorizeRevision(const EntityID<NoteKind>& noteId, const api::AuthorizeRevisionRequestDTO& request);
    static std::expected<Endpoint, APIError> appendRevision(const EntityID<NoteKind>& noteId,
                                                            const api::AppendRevisionRequestDTO& request);
    static Endpoint deleteRevision(const EntityID<NoteKind>& noteId,
                                   const EntityID<RevisionKind>& revisionId);
    static Endpoint revisionDownload(const EntityID<NoteKind>& noteId,
                                     const EntityID<RevisionKind>& revisionId);
    static std::expected<Endpoint, APIError> createUpload(const api::CreateUploadRequestDTO& request);
    static std::expected<Endpoint, APIError> registerMedia(std::string_view uploadToken);
    static Endpoint mediaDownload(std::string_view mediaId);
    static Endpoint comments(const EntityID<ConversationKind>& conversationId,
                             const EntityID<NoteKind>& noteId, std::optional<int64_t> before);
    static std::expected<Endpoint, APIError> postComments(const EntityID<ConversationKind>& conversationId,
                                                          const EntityID<NoteKind>& noteId,
                                                          const api::PostCommentsRequestDTO& request);

    // Live sessions and live invitations.
    static std::expected<Endpoint, APIError>
    createLiveSession(const EntityID<ConversationKind>& conversationId,
                      const api::CreateLiveSessionRequestDTO& request);
    static Endpoint currentLiveSession(const EntityID<ConversationKind>& conversationId,
                                       const std::optional<EntityID<NoteKind>>& noteId);
    static Endpoint liveSession(std::string_view sessionId);
    static Endpoint joinLiveSession(std::string_view sessionId);
    static std::expected<Endpoint, APIError> postSignal(std::string_view sessionId,
                                                        const api::PostSignalRequestDTO& signal);
    static Endpoint liveSessionFeed(std::string_view sessionId, std::string_view feed, int64_t after);
    static Endpoint signals(std::string_view sessionId, int64_t after);
    static Endpoint sync(std::string_view sessionId, int64_t after);
    static Endpoint liveSessionIce(std::string_view sessionId);
    static Endpoint liveSessionSocket(std::string_view sessionId);
    static std::expected<Endpoint, APIError>
    createLiveInvite(const EntityID<ConversationKind>& conversationId,
                     const api::CreateLiveInviteRequestDTO& request);
    static Endpoint liveInviteBootstrap(const EntityID<LiveInviteKind>& inviteId);
    static std::expected<Endpoint, APIError>
    acceptLiveInvite(const EntityID<LiveInviteKind>& inviteId,
                     const api::AcceptLiveInviteRequestDTO& acceptance);
    static Endpoint liveInviteAnswer(const EntityID<LiveInviteKind>& inviteId);
    static std::expected<Endpoint, APIError>
    postLiveInviteCandidates(const EntityID<LiveInviteKind>& inviteId,
                             const api::PostLiveInviteCandidatesRequestDTO& candidates);
    static Endpoint liveInviteCandidates(const EntityID<LiveInviteKind>& inviteId, int64_t after);
    static Endpoint liveInviteIce(const EntityID<LiveInviteKind>& inviteId);
    static std::expected<Endpoint, APIError>
    cancelLiveInvite(const EntityID<LiveInviteKind>& inviteId,
                     const api::CancelLiveInviteRequestDTO& cancellation);
};

template <> struct RawValues<Endpoint::Method> {
    static constexpr std::array<std::string_view, 5> values = {"GET", "POST", "PUT", "PATCH", "DELETE"};
};

} // namespace orvi
