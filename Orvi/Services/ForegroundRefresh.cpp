#include "Orvi/Services/ForegroundRefresh.h"

namespace orvi {

ForegroundRefresh::ForegroundRefresh(AppCoordinator& coordinator, ProfileRepository profiles,
                                     std::shared_ptr<ConversationRepository> conversations,
                                     SocialRepository social)
    : coordinator_(coordinator), profiles_(std::move(profiles)), conversations_(std::move(conversations)),
      social_(std::move(social)) {}

void ForegroundRefresh::appDidBecomeActive() {
    if (!coordinator_.session().isEnrolled()) {
        return;
    }
    if (running_ && runningGeneration_ == coordinator_.generation()) {
        return; // this session's refresh is under way
    }
    const int64_t generation = coordinator_.generation();
    runningGeneration_ = generation;
    running_ = coordinator_.runScoped([profiles = profiles_, conversations = conversations_,
                                       social = social_] { return refresh(profiles, conversations, social); },
                                      [] {});
    settle(weak_from_this(), running_, generation);
}

QCoro::Task<> ForegroundRefresh::refresh(ProfileRepository profiles,
                                         std::shared_ptr<ConversationRepository> conversations,
                                         SocialRepository social) {
    // All four start before the first is awaited; each failure is left for the next activation.
    auto profile = profiles.refresh();
    auto format = profiles.reportRevisionFormat();
    auto list = conversations->refresh();
    auto relationships = social.refreshRelationships();
    (void)co_await std::move(profile);
    (void)co_await std::move(format);
    (void)co_await std::move(list);
    (void)co_await std::move(relationships);
}

QCoro::Task<> ForegroundRefresh::settle(std::weak_ptr<ForegroundRefresh> self,
                                        std::shared_ptr<TaskHandle> running, int64_t generation) {
    co_await running->finished();
    const auto refresh = self.lock();
    if (refresh && refresh->runningGeneration_ == generation) {
        refresh->running_.reset();
    }
}

} // namespace orvi
