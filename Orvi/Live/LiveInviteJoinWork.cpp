#include "Orvi/Live/LiveInviteJoinWork.h"

#include "Orvi/Live/LiveInviteCenter.h"

namespace orvi {

QCoro::Task<std::optional<LiveInviteBootstrap>>
LiveInviteJoinWork::preparedBootstrap(EntityID<LiveInviteKind> inviteId) {
    std::function<Task<std::optional<LiveInviteBootstrap>>(LiveLinks&)> call = [inviteId](LiveLinks& links) {
        return links.answerPrepared(inviteId);
    };
    auto prepared = co_await links_.run(std::move(call));
    co_return prepared;
}

QCoro::Task<SignalingResult<LiveInviteBootstrap>>
LiveInviteJoinWork::bootstrap(EntityID<LiveInviteKind> inviteId) {
    // The repository's requests are core tasks; they run as a job on the links' executor.
    std::function<Task<SignalingResult<LiveInviteBootstrap>>(LiveLinks&)> call =
        [invites = invites_, inviteId](LiveLinks&) { return invites->bootstrap(inviteId); };
    auto bootstrap = co_await links_.run(std::move(call));
    co_return bootstrap;
}

QCoro::Task<std::optional<IceConfiguration>>
LiveInviteJoinWork::iceServers(EntityID<LiveInviteKind> inviteId) {
    std::function<Task<SignalingResult<IceConfiguration>>(LiveLinks&)> call =
        [invites = invites_, inviteId](LiveLinks&) { return invites->iceServers(inviteId); };
    auto ice = co_await links_.run(std::move(call));
    if (!ice) {
        co_return std::nullopt;
    }
    co_return std::optional<IceConfiguration>(std::move(*ice));
}

QCoro::Task<void> LiveInviteJoinWork::answer(LiveInviteBootstrap bootstrap,
                                             std::optional<IceConfiguration> ice) {
    std::function<Task<bool>(LiveLinks&)> call = [bootstrap = std::move(bootstrap),
                                                  ice = std::move(ice)](LiveLinks& links) {
        return links.answerInvite(bootstrap, ice);
    };
    (void)co_await links_.run(std::move(call));
}

void LiveInviteJoinWork::forget(const EntityID<LiveInviteKind>& inviteId) {
    if (center_) {
        center_->forget(inviteId);
    }
}

} // namespace orvi
