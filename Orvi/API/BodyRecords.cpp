#include "Orvi/API/BodyRecords.h"

namespace orvi::api {

ConversationType conversationType(std::string_view text) {
    return text == "DIRECT" ? ConversationType::direct : ConversationType::group;
}

GroupRole groupRole(std::string_view text) {
    const auto role = fromRawValue<GroupRole>(text);
    return role.value_or(GroupRole::member);
}

RelationshipType relationshipType(std::string_view text) {
    return text == "PARTNER" ? RelationshipType::partner : RelationshipType::friend_;
}

PendingRequest::Direction requestDirection(std::string_view text) {
    return text == "INCOMING" ? PendingRequest::Direction::incoming : PendingRequest::Direction::outgoing;
}

PendingRequest::Status requestStatus(std::string_view text) {
    return fromRawValue<PendingRequest::Status>(text).value_or(PendingRequest::Status::pending);
}

Note note(const NoteDTO& body) {
    std::optional<LiveNoteState> live;
    if (body.live) {
        live = LiveNoteState{body.live->startedByUserId, body.live->startedAt, body.live->ended};
    }
    return {.noteId = EntityID<NoteKind>(body.noteId),
            .conversationId = EntityID<ConversationKind>(body.conversationId),
            .creatorUserId = body.creatorUserId,
            .backgroundMediaId = body.backgroundMediaId,
            .backgroundColor = body.backgroundColor,
            .currentRevisionId = body.currentRevisionId,
            .currentSequence = body.currentSequence,
            .createdAt = body.createdAt,
            .updatedAt = body.updatedAt,
            .live = live,
            .backgroundIsPaper = body.backgroundIsPaper.value_or(false)};
}

Revision revision(const RevisionDTO& body) {
    return {.revisionId = EntityID<RevisionKind>(body.revisionId),
            .noteId = EntityID<NoteKind>(body.noteId),
            .sequence = body.sequence,
            .baseSequence = body.baseSequence,
            .authorUserId = body.authorUserId,
            .authorDeviceId = body.authorDeviceId,
            .liveSessionId = body.liveSessionId,
            .roomId = body.roomId,
            .contentHash = body.contentHash,
            .createdAt = body.createdAt,
            .acceptedCommentIds = body.acceptedCommentIds};
}

NoteComment savedComment(const CommentDTO& body, const EntityID<NoteKind>& noteId) {
    return {.noteId = noteId.rawValue,
            .commentId = body.commentId,
            .authorUserId = body.authorUserId,
            .authorDeviceId = body.authorDeviceId,
            .body = body.body,
            .clientCreatedAt = body.clientCreatedAt,
            .state = CommentState::saved,
            .sequence = body.sequence,
            .roomId = body.roomId};
}

CommentSummary commentSummary(const CommentSummaryDTO& body, const EntityID<NoteKind>& noteId) {
    return {.noteId = noteId.rawValue,
            .count = body.count,
            .latestCommentId = body.latest.commentId,
            .latestAuthorUserId = body.latest.authorUserId,
            .latestPreview = body.latest.preview,
            .latestCreatedAt = body.latest.createdAt};
}

Conversation conversation(const ConversationDTO& body) {
    Conversation made{.conversationId = EntityID<ConversationKind>(body.conversationId),
                      .type = conversationType(body.type),
                      .createdAt = body.createdAt,
                      .updatedAt = body.updatedAt,
                      .name = body.name,
                      .ownerUserId = body.ownerUserId,
                      .membershipVersion = body.membershipVersion};
    for (const auto& member : body.members) {
        made.members.push_back(
            {EntityID<UserKind>(member.userId), member.displayName, groupRole(member.role)});
    }
    if (body.latestNote) {
        made.latestNote =
            LatestNote{EntityID<NoteKind>(body.latestNote->noteId),
                       EntityID<RevisionKind>(body.latestNote->revisionId), body.latestNote->updatedAt};
    }
    if (body.streak) {
        made.streak = streak(*body.streak);
    }
    return made;
}

std::vector<LiveNote> liveNotes(const ConversationDTO& body) {
    std::vector<LiveNote> notes;
    for (const auto& live : body.liveNotes) {
        notes.push_back({EntityID<NoteKind>(live.noteId), EntityID<ConversationKind>(body.conversationId),
                         live.startedByUserId, live.startedAt});
    }
    return notes;
}

CommentSummary commentSummary(const EntityID<NoteKind>& noteId, const CommentSummaryDTO& body) {
    return {noteId.rawValue,          body.count,          body.latest.commentId,
            body.latest.authorUserId, body.latest.preview, body.latest.createdAt};
}

std::optional<Streak> streak(const StreakDTO& body) {
    return Streak::make(body.state, body.days, body.endsAt, body.yourTurn, body.repairableUntil);
}

Profile profile(const ProfileDTO& body) {
    return {EntityID<UserKind>(body.userId), body.displayName,   body.device.deviceId,
            body.device.hasFcmToken,         body.avatarMediaId, body.avatarVersion};
}

PeerProfile peerProfile(const UserProfileDTO& body) {
    return {EntityID<UserKind>(body.userId), body.displayName, body.avatarMediaId, body.avatarVersion};
}

std::vector<DeviceSummary> devicesInUse(const DeviceListDTO& body) {
    std::vector<DeviceSummary> devices;
    for (const auto& device : body.devices) {
        if (!device.revokedAt) {
            devices.push_back({device.deviceId, device.name, device.createdAt, device.current});
        }
    }
    return devices;
}

GroupDetail groupDetail(const GroupDTO& body) {
    return {EntityID<ConversationKind>(body.conversationId),
            body.name,
            body.ownerUserId,
            body.membershipVersion,
            body.memberCount,
            groupRole(body.myRole)};
}

GroupMember groupMember(const GroupMemberDTO& body) {
    return {EntityID<UserKind>(body.userId), body.displayName, groupRole(body.role), body.joinedAt};
}

GroupRemoval groupRemoval(const GroupRemovalDTO& body) {
    return {EntityID<UserKind>(body.userId), body.displayName, body.removedAt, body.rejoinAllowed};
}

GroupLinkSummary groupLinkSummary(const GroupInvitationSummaryDTO& body) {
    return {body.invitationId, body.expiresAt, body.acceptanceCount, body.active};
}

GroupInvitationPreview groupInvitationPreview(const GroupInvitationPreviewDTO& body) {
    return {EntityID<ConversationKind>(body.conversationId),
            body.name,
            body.memberCount,
            body.expiresAt,
            body.alreadyMember,
            body.removed,
            body.full,
            body.avatarMediaId};
}

Relationship relationship(const RelationshipDTO& body) {
    return {body.relationshipId, relationshipType(body.type), body.createdAt,
            body.peer.userId,    body.peer.displayName,       body.peer.hasPartner};
}

PendingRequest pendingRequest(const PendingRequestDTO& body) {
    return {body.requestId, requestDirection(body.direction), requestStatus(body.status), body.otherUserId,
            body.otherDisplayName};
}

InvitationSummary invitationSummary(const InvitationSummaryDTO& body) {
    return {body.invitationId,
            relationshipType(body.relationshipType),
            body.expiresAt,
            body.revokedAt,
            body.acceptanceCount,
            body.active,
            body.active ? body.url : std::nullopt};
}

} // namespace orvi::api
