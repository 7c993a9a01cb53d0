#pragma once

#include "Orvi/App/AppCoordinator.h"
#include "Orvi/Services/ConversationRepository.h"
#include "Orvi/Services/ProfileRepository.h"
#include "Orvi/Services/SocialRepository.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <cstdint>
#include <memory>

namespace orvi {

// Brings the cached view of the signed-in user back in step whenever the app becomes active or the
// session changes: the own profile, the device's revision format, the conversations and the
// relationships, all four at once, once per session generation while a refresh is under way.
// Screens see the result through the store and the repositories' watchers; failures are left for
// the next activation. A refresh runs until its four reads have ended, even past the end of its
// session, whose answers the repositories then leave out of the store; the refresh goes before the
// stores it writes. Main thread; the coordinator outlives it.
class ForegroundRefresh : public AppLifecycleObserver {
  public:
    ForegroundRefresh(AppCoordinator& coordinator, ProfileRepository profiles,
                      std::shared_ptr<ConversationRepository> conversations, SocialRepository social);

    void appDidBecomeActive() override;
    void appDidEnterBackground() override {}

    bool isRefreshing() const { return !tasks_.isIdle(); }

  private:
    // All four start before the first is awaited; each failure is left for the next activation.
    QCoro::Task<> refresh(int64_t generation);

    AppCoordinator& coordinator_;
    ProfileRepository profiles_;
    std::shared_ptr<ConversationRepository> conversations_;
    SocialRepository social_;
    // The generation whose refresh is under way, if any.
    int64_t refreshingGeneration_ = -1;
    TaskScope tasks_;
};

} // namespace orvi
