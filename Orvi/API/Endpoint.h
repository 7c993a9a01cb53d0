#pragma once

#include "Orvi/API/APIError.h"
#include "Orvi/API/Bodies/Body.h"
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
    static Endpoint userProfile(std::string_view userId);
    static const Endpoint& devices();
    static std::expected<Endpoint, APIError> updateDevice(const api::UpdateDeviceNameRequestDTO& change);
    // Both tell the newest revision format this app reads.
    static std::expected<Endpoint, APIError> renameDevice(std::string_view name);
    static Endpoint announceRevisionFormat();
    static std::expected<Endpoint, APIError> registerPushToken(std::string_view token);
    static Endpoint clearPushToken();
    static std::expected<Endpoint, APIError>
    mutedConversations(const api::MutedConversationsRequestDTO& muted);
    static std::expected<Endpoint, APIError> uploadUsageDay(const api::DailyAnalyticsDTO& day);
    static const Endpoint& deleteUsageStatistics();
    static Endpoint drawingPack(std::vector<std::string> path, std::string_view language);
    static Endpoint drawingIdeas(std::string_view language);
    static Endpoint drawingVersions(std::string_view language);
    static const Endpoint& adminSummary();
    static Endpoint adminPeople(std::string_view query, const std::optional<std::string>& cursor);
    static std::expected<Endpoint, APIError> setAdmin(std::string_view userId, bool admin);
    static Endpoint stickerLibrary(const std::optional<std::string>& cursor);
    static std::expected<Endpoint, APIError> saveSticker(std::string_view id, std::string_view mediaId);
    static Endpoint deleteSticker(std::string_view id);

    // Relationships, requests and invitations.
    static const Endpoint& relationships();
    static std::expected<Endpoint, APIError> changeRelationshipType(std::string_view relationshipId,
                                                                    std::string_view type);
    static Endpoint removeRelationship(std::string_view relationshipId);
    static const Endpoint& friendRequests();
    static std::expected<Endpoint, APIError> sendFriendRequest(std::string_view userId);
    static Endpoint acceptFriendRequest(std::string_view requestId);
    static Endpoint declineFriendRequest(std::string_view requestId);
    static Endpoint withdrawFriendRequest(std::string_view requestId);
    static const Endpoint& partnerRequests();
    static std::expected<Endpoint, APIError> proposePartner(std::string_view userId);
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
    static Endpoint conversation(std::string_view conversationId);
    static std::expected<Endpoint, APIError> createGroup(const api::CreateGroupRequestDTO& request);
    static std::expected<Endpoint, APIError> updateGroup(std::string_view conversationId,
                                                         const api::UpdateGroupRequestDTO& change);
    static std::expected<Endpoint, APIError> openDirectConversation(std::string_view userId);
    static std::expected<Endpoint, APIError> deleteDirectConversation(std::string_view userId);
    static Endpoint removeFromHome(std::string_view conversationId);
    static Endpoint repairStreak(std::string_view conversationId);
    static const Endpoint& streakRepairs();
    static Endpoint members(std::string_view conversationId);
    static std::expected<Endpoint, APIError> conversationUserReference(std::string_view conversationId,
                                                                       std::string_view resource,
                                                                       std::string_view userId);
    static std::expected<Endpoint, APIError> addMember(std::string_view conversationId,
                                                       std::string_view userId);
    static Endpoint leaveGroup(std::string_view conversationId);
    static Endpoint conversationItemDelete(std::string_view conversationId, std::string_view resource,
                                           std::string_view id);
    static Endpoint removeMember(std::string_view conversationId, std::string_view userId);
    static std::expected<Endpoint, APIError> setMemberRole(std::string_view conversationId,
                                                           std::string_view userId, std::string_view role);
    static Endpoint allowRejoin(std::string_view conversationId, std::string_view userId);
    static std::expected<Endpoint, APIError> transferOwnership(std::string_view conversationId,
                                                               std::string_view userId);
    static Endpoint removals(std::string_view conversationId);
    static Endpoint groupInvitations(std::string_view conversationId);
    static std::expected<Endpoint, APIError>
    createGroupInvitation(std::string_view conversationId,
                          const api::CreateGroupInvitationRequestDTO& request);
    static Endpoint revokeGroupInvitation(std::string_view conversationId, std::string_view invitationId);
    static std::expected<Endpoint, APIError> resolveGroupInvitation(std::string_view token);
    static std::expected<Endpoint, APIError> acceptGroupInvitation(std::string_view token);
    static std::expected<Endpoint, APIError> groupInvitationAvatar(std::string_view token);

    // Notes, revisions, media and comments.
    static Endpoint notes(std::string_view conversationId);
    static std::expected<Endpoint, APIError> createNote(std::string_view conversationId,
                                                        const api::CreateNoteRequestDTO& request);
    static Endpoint note(std::string_view noteId);
    static Endpoint deleteNote(std::string_view noteId);
    static Endpoint deleteNoteForMe(std::string_view noteId);
    static Endpoint holdNote(std::string_view noteId);
    static Endpoint releaseHold(std::string_view noteId, bool posting);
    static Endpoint revisionCompatibility(std::string_view conversationId);
    static Endpoint revisions(std::string_view noteId);
    static std::expected<Endpoint, APIError>
    authorizeRevision(std::string_view noteId, const api::AuthorizeRevisionRequestDTO& request);
    static std::expected<Endpoint, APIError> appendRevision(std::string_view noteId,
                                                            const api::AppendRevisionRequestDTO& request);
    static Endpoint deleteRevision(std::string_view noteId, std::string_view revisionId);
    static Endpoint revisionDownload(std::string_view noteId, std::string_view revisionId);
    static std::expected<Endpoint, APIError> createUpload(const api::CreateUploadRequestDTO& request);
    static std::expected<Endpoint, APIError> registerMedia(std::string_view uploadToken);
    static Endpoint mediaDownload(std::string_view mediaId);
    static Endpoint comments(std::string_view conversationId, std::string_view noteId,
                             std::optional<int64_t> before);
    static std::expected<Endpoint, APIError> postComments(std::string_view conversationId,
                                                          std::string_view noteId,
                                                          const api::PostCommentsRequestDTO& request);

    // Live sessions and live invitations.
    static std::expected<Endpoint, APIError>
    createLiveSession(std::string_view conversationId, const api::CreateLiveSessionRequestDTO& request);
    static Endpoint currentLiveSession(std::string_view conversationId,
                                       const std::optional<std::string>& noteId);
    static Endpoint liveSession(std::string_view sessionId);
    static Endpoint joinLiveSession(std::string_view sessionId);
    static std::expected<Endpoint, APIError> postSignal(std::string_view sessionId,
                                                        const api::PostSignalRequestDTO& signal);
    static Endpoint liveSessionFeed(std::string_view sessionId, std::string_view feed, int64_t after);
    static Endpoint signals(std::string_view sessionId, int64_t after);
    static Endpoint sync(std::string_view sessionId, int64_t after);
    static Endpoint liveSessionIce(std::string_view sessionId);
    static Endpoint liveSessionSocket(std::string_view sessionId);
    static std::expected<Endpoint, APIError> createLiveInvite(std::string_view conversationId,
                                                              const api::CreateLiveInviteRequestDTO& request);
    static Endpoint liveInviteBootstrap(std::string_view inviteId);
    static std::expected<Endpoint, APIError>
    acceptLiveInvite(std::string_view inviteId, const api::AcceptLiveInviteRequestDTO& acceptance);
    static Endpoint liveInviteAnswer(std::string_view inviteId);
    static std::expected<Endpoint, APIError>
    postLiveInviteCandidates(std::string_view inviteId,
                             const api::PostLiveInviteCandidatesRequestDTO& candidates);
    static Endpoint liveInviteCandidates(std::string_view inviteId, int64_t after);
    static Endpoint liveInviteIce(std::string_view inviteId);
    static std::expected<Endpoint, APIError>
    cancelLiveInvite(std::string_view inviteId, const api::CancelLiveInviteRequestDTO& cancellation);
};

template <> struct RawValues<Endpoint::Method> {
    static constexpr std::array<std::string_view, 5> values = {"GET", "POST", "PUT", "PATCH", "DELETE"};
};

} // namespace orvi
