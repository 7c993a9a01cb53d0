#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Services/PushEvent.h"

#include <QCoroTask>

#include <string>

namespace orvi {

// What the push router asks of the app for each kind of push. Every operation swallows its own
// failures: a push never reports an error. Main thread.
class PushWork {
  public:
    virtual ~PushWork() = default;

    // Whether a drawing or note screen is on top, as the live-invite centre keeps it.
    virtual bool drawing() const = 0;
    virtual QCoro::Task<void> refreshConversations() = 0;
    virtual QCoro::Task<void> noteChanged(PushEvent::NoteChange change,
                                          EntityID<ConversationKind> conversationId,
                                          EntityID<NoteKind> noteId) = 0;
    virtual QCoro::Task<void> nudge(std::string sessionId, std::string fromDeviceId) = 0;
    virtual void receiveInvite(const PendingLiveInvite& invite, bool shownBySystem) = 0;
    virtual void cancelInvite(const EntityID<LiveInviteKind>& inviteId) = 0;
    virtual void dismissInvite(const EntityID<LiveInviteKind>& inviteId) = 0;
    // Starts its own task.
    virtual void answerAvailable(const EntityID<LiveInviteKind>& inviteId) = 0;
    virtual QCoro::Task<void> refreshRelationships() = 0;
    // Each of these ends with a conversation refresh.
    virtual QCoro::Task<void> accessRevoked(EntityID<ConversationKind> conversationId) = 0;
    virtual QCoro::Task<void> refreshProfile(EntityID<UserKind> userId) = 0;
    virtual QCoro::Task<void> refreshComments(EntityID<ConversationKind> conversationId,
                                              EntityID<NoteKind> noteId) = 0;
    virtual bool isMuted(const EntityID<ConversationKind>& conversationId) const = 0;
};

} // namespace orvi
