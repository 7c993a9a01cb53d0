#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Services/PushWork.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

namespace orvi {

class AppContainer;

// What each kind of push asks of the container's services. A step whose service the container does
// not hold is skipped, and a failure of a service is ignored. Identifiers from the payload reach the
// stores only in canonical form; conversations refresh either way. Its calls resume into the
// container's services, so each holds the work's scope while it runs, and the container ends the
// scope, waiting for the calls in flight, before releasing them; later calls do nothing. Main thread.
class AppPushWork : public PushWork {
  public:
    explicit AppPushWork(AppContainer& container) : container_(container) {}

    // Refuses further calls and returns once those in flight have ended.
    void end();

    bool drawing() const override;
    QCoro::Task<void> refreshConversations() override;
    QCoro::Task<void> noteChanged(PushEvent::NoteChange change, EntityID<ConversationKind> conversationId,
                                  EntityID<NoteKind> noteId) override;
    QCoro::Task<void> nudge(std::string sessionId, std::string fromDeviceId) override;
    void receiveInvite(const PendingLiveInvite& invite, bool shownBySystem) override;
    void cancelInvite(const EntityID<LiveInviteKind>& inviteId) override;
    void dismissInvite(const EntityID<LiveInviteKind>& inviteId) override;
    void answerAvailable(const EntityID<LiveInviteKind>& inviteId) override;
    QCoro::Task<void> refreshRelationships() override;
    QCoro::Task<void> accessRevoked(EntityID<ConversationKind> conversationId) override;
    QCoro::Task<void> refreshProfile(EntityID<UserKind> userId) override;
    QCoro::Task<void> refreshComments(EntityID<ConversationKind> conversationId,
                                      EntityID<NoteKind> noteId) override;
    bool isMuted(const EntityID<ConversationKind>& conversationId) const override;

  private:
    // The conversation's notes and the list, which say who draws live in it.
    QCoro::Task<void> refreshLiveDrawing(EntityID<ConversationKind> conversationId);

    AppContainer& container_;
    TaskScope tasks_;
};

} // namespace orvi
