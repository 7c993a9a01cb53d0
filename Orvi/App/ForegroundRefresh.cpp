#include "Orvi/App/ForegroundRefresh.h"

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
    const int64_t generation = coordinator_.generation();
    if (refreshingGeneration_ == generation) {
        return; // this session's refresh is under way
    }
    refreshingGeneration_ = generation;
    tasks_.start(refresh(generation));
}

QCoro::Task<> ForegroundRefresh::refresh(int64_t generation) {
    auto profile = profiles_.refresh();
    auto format = profiles_.reportRevisionFormat();
    auto list = conversations_->refresh();
    auto relationships = social_.refreshRelationships();
    (void)co_await std::move(profile);
    (void)co_await std::move(format);
    (void)co_await std::move(list);
    (void)co_await std::move(relationships);
    if (refreshingGeneration_ == generation) {
        refreshingGeneration_ = -1; // a later session's refresh may have taken over
    }
}

} // namespace orvi
