#include "Orvi/App/ForegroundRefresh.h"

#include "Orvi/Concurrency/Latch.h"

namespace orvi {

namespace {

// All four start before the first is awaited; each failure is left for the next activation. The
// frame owns the repositories, so the requests may outlive the refresh that started them.
QCoro::Task<> refreshAll(ProfileRepository profiles, std::shared_ptr<ConversationRepository> conversations,
                         SocialRepository social, std::shared_ptr<Latch> done) {
    auto profile = profiles.refresh();
    auto format = profiles.reportRevisionFormat();
    auto list = conversations->refresh();
    auto relationships = social.refreshRelationships();
    (void)co_await std::move(profile);
    (void)co_await std::move(format);
    (void)co_await std::move(list);
    (void)co_await std::move(relationships);
    done->open();
}

} // namespace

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
    const CancellationToken ended;
    running_ = coordinator_.runScoped([profiles = profiles_, conversations = conversations_, social = social_,
                                       ended] { return refresh(profiles, conversations, social, ended); },
                                      [] {});
    // The coordinator cancels its scoped work when the session changes: the refresh ends with it.
    sessionEnded_ = running_->token().onCancel([ended] { ended.cancel(); });
    settle(weak_from_this(), running_, generation);
}

QCoro::Task<> ForegroundRefresh::refresh(ProfileRepository profiles,
                                         std::shared_ptr<ConversationRepository> conversations,
                                         SocialRepository social, CancellationToken ended) {
    auto done = std::make_shared<Latch>();
    const auto stop = ended.onCancel([done] { done->open(); });
    refreshAll(std::move(profiles), std::move(conversations), std::move(social), done);
    // The answers of an ended session are its repositories' to drop; the refresh waits for none.
    co_await done->wait();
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
