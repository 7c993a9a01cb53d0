#pragma once

#include "Orvi/API/Bodies/AccountBodies.h"
#include "Orvi/API/Bodies/CommentBodies.h"
#include "Orvi/API/Bodies/ConversationBodies.h"
#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/API/Bodies/GroupInvitationBodies.h"
#include "Orvi/API/Bodies/InvitationBodies.h"
#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "Orvi/API/Bodies/RevisionBodies.h"
#include "Orvi/Domain/Conversation.h"
#include "Orvi/Domain/Group.h"
#include "Orvi/Domain/Note.h"
#include "Orvi/Domain/Profile.h"
#include "Orvi/Domain/Relationship.h"
#include "OrviCore/Drawing/NoteComment.h"

#include <string>
#include <string_view>
#include <vector>

// The app's records made from the bodies the server answers with. Enumerated texts are compared
// exactly; a text outside the known ones reads as the case each rule names.
namespace orvi::api {

// "DIRECT" is direct; anything else is a group.
ConversationType conversationType(std::string_view text);
// "OWNER" and "ADMIN" are those roles; anything else is a plain member.
GroupRole groupRole(std::string_view text);
// "PARTNER" is a partnership; anything else is a friendship.
RelationshipType relationshipType(std::string_view text);
// "INCOMING" is incoming; anything else was sent by the user.
PendingRequest::Direction requestDirection(std::string_view text);
// The four status texts; anything else is pending.
PendingRequest::Status requestStatus(std::string_view text);

Note note(const NoteDTO& body);
Revision revision(const RevisionDTO& body);
// A comment the server holds, saved on `noteId`; when it was stored there is not kept.
NoteComment savedComment(const CommentDTO& body, const EntityID<NoteKind>& noteId);
CommentSummary commentSummary(const CommentSummaryDTO& body, const EntityID<NoteKind>& noteId);
// Not `inaccessible`: only the local store knows that.
Conversation conversation(const ConversationDTO& body);
std::vector<LiveNote> liveNotes(const ConversationDTO& body);
// None when the core does not know the streak's state or its values do not fit it.
std::optional<Streak> streak(const StreakDTO& body);
CommentSummary commentSummary(const EntityID<NoteKind>& noteId, const CommentSummaryDTO& body);

Profile profile(const ProfileDTO& body);
PeerProfile peerProfile(const UserProfileDTO& body);
// The devices in use, in the server's order; revoked ones are left out.
std::vector<DeviceSummary> devicesInUse(const DeviceListDTO& body);

GroupDetail groupDetail(const GroupDTO& body);
GroupMember groupMember(const GroupMemberDTO& body);
GroupRemoval groupRemoval(const GroupRemovalDTO& body);
GroupLinkSummary groupLinkSummary(const GroupInvitationSummaryDTO& body);
GroupInvitationPreview groupInvitationPreview(const GroupInvitationPreviewDTO& body);

Relationship relationship(const RelationshipDTO& body);
PendingRequest pendingRequest(const PendingRequestDTO& body);
// The link's address is kept only while the link is active.
InvitationSummary invitationSummary(const InvitationSummaryDTO& body);

} // namespace orvi::api
