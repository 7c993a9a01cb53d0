#include "Orvi/Live/LiveInviteJoinModel.h"

#include "Orvi/Domain/CanonicalUUID.h"

#include <QPointer>

namespace orvi {

std::string LiveInviteJoinModel::unavailableKey(const LiveSignalingError& failure) {
    const auto* service = failure.as<LiveSignalingError::Service>();
    const bool ended = failure.as<LiveSignalingError::NotFound>() ||
                       (service && (service->status == 404 || service->status == 410));
    return ended ? "live_join_ended" : "live_join_failed";
}

// A note that cannot be opened is no way forward: the user gets the way back.
LiveInviteJoinModel::State LiveInviteJoinModel::joined(const LiveInviteBootstrap& bootstrap) {
    if (!canonicalUUIDString(bootstrap.noteId)) {
        return {State::Unavailable{"live_join_failed"}};
    }
    return {State::Ready{bootstrap.conversationId, bootstrap.noteId}};
}

QCoro::Task<void> LiveInviteJoinModel::start() {
    if (started_) {
        co_return;
    }
    started_ = true;
    notifyChanged();
    const std::shared_ptr<LiveInviteJoining> work = work_;
    const EntityID<LiveInviteKind> inviteId = inviteId_;
    const std::optional<LiveInviteBootstrap> prepared = co_await work->preparedBootstrap(inviteId);
    if (prepared) {
        work->forget(inviteId);
        assign(state_, joined(*prepared));
        co_return;
    }
    // The ICE servers come beside the bootstrap; on a failed bootstrap their answer is dropped.
    QCoro::Task<std::optional<IceConfiguration>> ice = work->iceServers(inviteId);
    SignalingResult<LiveInviteBootstrap> bootstrap = co_await work->bootstrap(inviteId);
    if (!bootstrap) {
        work->forget(inviteId);
        assign(state_, State{State::Unavailable{unavailableKey(bootstrap.error())}});
        co_return;
    }
    std::optional<IceConfiguration> servers = co_await std::move(ice);
    LiveInviteBootstrap answering = *bootstrap;
    co_await work->answer(std::move(answering), std::move(servers));
    work->forget(inviteId);
    assign(state_, joined(*bootstrap));
}

} // namespace orvi
