#pragma once

#include "Orvi/API/Bodies/AccountBodies.h"
#include "Orvi/API/Bodies/AdminBodies.h"
#include "Orvi/API/Bodies/CommentBodies.h"
#include "Orvi/API/Bodies/ConversationBodies.h"
#include "Orvi/API/Bodies/DailyAnalyticsDTO.h"
#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/API/Bodies/GroupInvitationBodies.h"
#include "Orvi/API/Bodies/IceServerBodies.h"
#include "Orvi/API/Bodies/InvitationBodies.h"
#include "Orvi/API/Bodies/LiveInviteBodies.h"
#include "Orvi/API/Bodies/LiveRoomBodies.h"
#include "Orvi/API/Bodies/LiveSessionBodies.h"
#include "Orvi/API/Bodies/MediaBodies.h"
#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "Orvi/API/Bodies/RevisionBodies.h"
#include "Orvi/API/Bodies/StickerBodies.h"

namespace orvi::api {

template <ResponseBody... Bodies> struct BodyList {
    // Calls `action.template operator()<Body>()` for each body in turn.
    template <class Action> static void forEach(Action&& action) {
        (action.template operator()<Bodies>(), ...);
    }
};

// Every body the app reads from the server, the nested ones included.
using ResponseBodies = BodyList<
    // accounts and devices
    EnrollmentResponseDTO, ProfileDeviceDTO, ProfileDTO, UserProfileDTO, DeviceSummaryDTO, DeviceListDTO,
    DailyAnalyticsDTO,
    // admin console
    UsageTotalsDTO, AdminSummaryDTO, AdminUserDTO, AdminUserPageDTO,
    // live sessions and invitations
    LiveMemberDTO, LiveSessionDTO, SignalDTO, SignalPageDTO, SessionSyncDTO, IceServerDTO,
    IceConfigurationDTO, LiveInviteIceDTO, LiveInviteDTO, LiveInviteBootstrapDTO, LiveInviteAcceptanceDTO,
    LiveInviteAnswerDTO, LiveInviteCandidateBatchDTO, LiveInviteCandidatesDTO, LiveInviteCancellationDTO,
    LiveRoomFrameDTO,
    // media, notes, revisions, comments
    CreateUploadResponseDTO, MediaObjectDTO, MediaDownloadDTO, LiveNoteStateDTO, LatestCommentDTO,
    CommentSummaryDTO, NoteDTO, NoteListDTO, RevisionUploadDTO, AuthorizeRevisionResponseDTO, RevisionDTO,
    RevisionListDTO, RevisionCompatibilityDTO, RevisionDownloadPartDTO, RevisionDownloadDTO, CommentDTO,
    CommentPageDTO, PostCommentsResponseDTO,
    // conversations and groups
    ConversationMemberDTO, LatestNoteDTO, LiveNoteSummaryDTO, StreakDTO, ConversationDTO, ConversationListDTO,
    StreakRepairDTO, StreakRepairsDTO, DirectConversationDTO, GroupDTO, GroupMemberDTO, GroupMemberListDTO,
    GroupRemovalDTO, GroupRemovalListDTO,
    // relationships and invitations
    UserSummaryDTO, RelationshipDTO, RelationshipListDTO, ChangeRelationshipTypeResponseDTO,
    RemoveRelationshipResponseDTO, FriendRequestResponseDTO, PartnerRequestResponseDTO, PendingRequestDTO,
    PendingRequestListDTO, CreateInvitationResponseDTO, InvitationSummaryDTO, InvitationListDTO,
    InvitationPreviewDTO, PeerDeviceDTO, AcceptPeerDTO, AcceptInvitationResponseDTO, GroupInvitationDTO,
    GroupInvitationSummaryDTO, GroupInvitationListDTO, GroupInvitationPreviewDTO, GroupJoinResultDTO,
    // saved stickers
    SavedStickerDTO, StickerLibraryPageDTO>;

} // namespace orvi::api
