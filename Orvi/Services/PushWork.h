#pragma once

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
    virtual QCoro::Task<void> noteChanged(PushEvent::NoteChange change, std::string conversationId,
                                          std::string noteId) = 0;
    virtual QCoro::Task<void> nudge(std::string sessionId, std::string fromDeviceId) = 0;
    virtual void receiveInvite(const PendingLiveInvite& invite, bool shownBySystem) = 0;
    virtual void cancelInvite(const std::string& inviteId) = 0;
    virtual void dismissInvite(const std::string& inviteId) = 0;
    // Starts its own task.
    virtual void answerAvailable(const std::string& inviteId) = 0;
    virtual QCoro::Task<void> refreshRelationships() = 0;
    // Each of these ends with a conversation refresh.
    virtual QCoro::Task<void> accessRevoked(std::string conversationId) = 0;
    virtual QCoro::Task<void> refreshProfile(std::string userId) = 0;
    virtual QCoro::Task<void> refreshComments(std::string conversationId, std::string noteId) = 0;
    virtual bool isMuted(const std::string& conversationId) const = 0;
};

} // namespace orvi
