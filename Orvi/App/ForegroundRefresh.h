#pragma once

#include "Orvi/App/AppCoordinator.h"
#include "Orvi/Concurrency/TaskHandle.h"
#include "Orvi/Services/ConversationRepository.h"
#include "Orvi/Services/ProfileRepository.h"
#include "Orvi/Services/SocialRepository.h"

#include <QCoroTask>

#include <cstdint>
#include <memory>

namespace orvi {

// Brings the cached view of the signed-in user back in step whenever the app becomes active or the
// session changes: the own profile, the device's revision format, the conversations and the
// relationships, all four at once, once per session generation while a refresh is under way.
// Screens see the result through the store and the repositories' watchers; failures are left for
// the next activation. Main thread; the coordinator outlives it.
class ForegroundRefresh : public AppLifecycleObserver,
                          public std::enable_shared_from_this<ForegroundRefresh> {
  public:
    ForegroundRefresh(AppCoordinator& coordinator, ProfileRepository profiles,
                      std::shared_ptr<ConversationRepository> conversations, SocialRepository social);

    void appDidBecomeActive() override;
    void appDidEnterBackground() override {}

    bool isRefreshing() const { return running_ != nullptr; }

  private:
    // Ends once all four reads have, or at once when the session that started it ends.
    static QCoro::Task<> refresh(ProfileRepository profiles,
                                 std::shared_ptr<ConversationRepository> conversations,
                                 SocialRepository social, CancellationToken ended);
    // Back to idle once `running` has ended, unless a refresh of another generation took over.
    static QCoro::Task<> settle(std::weak_ptr<ForegroundRefresh> self, std::shared_ptr<TaskHandle> running,
                                int64_t generation);

    AppCoordinator& coordinator_;
    ProfileRepository profiles_;
    std::shared_ptr<ConversationRepository> conversations_;
    SocialRepository social_;
    std::shared_ptr<TaskHandle> running_;
    CancellationRegistration sessionEnded_;
    int64_t runningGeneration_ = -1;
};

} // namespace orvi
