#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Live/LinksAccess.h"
#include "OrviCore/Live/LiveInvite.h"
#include "OrviCore/Live/LiveInviteSignaling.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <string>

namespace orvi {

class LiveInviteCenter;

// What joining a live invitation needs: an answer the links prepared, the bootstrap and ICE servers
// from the backend, the links' answer, and the centre forgetting the invitation. Main thread.
class LiveInviteJoining {
  public:
    virtual ~LiveInviteJoining() = default;
    // The bootstrap of an answer the links prepared (and have now sent), waiting for one under way;
    // none when none is prepared.
    virtual QCoro::Task<std::optional<LiveInviteBootstrap>>
    preparedBootstrap(EntityID<LiveInviteKind> inviteId) = 0;
    virtual QCoro::Task<SignalingResult<LiveInviteBootstrap>>
    bootstrap(EntityID<LiveInviteKind> inviteId) = 0;
    // None on any failure.
    virtual QCoro::Task<std::optional<IceConfiguration>> iceServers(EntityID<LiveInviteKind> inviteId) = 0;
    // Never fails to the caller.
    virtual QCoro::Task<void> answer(LiveInviteBootstrap bootstrap, std::optional<IceConfiguration> ice) = 0;
    virtual void forget(const EntityID<LiveInviteKind>& inviteId) = 0;
};

// The join over the app's live links, its invitation signalling and its centre (which may be absent).
class LiveInviteJoinWork : public LiveInviteJoining {
  public:
    LiveInviteJoinWork(LinksAccess links, std::shared_ptr<LiveInviteSignaling> invites,
                       std::shared_ptr<LiveInviteCenter> center)
        : links_(std::move(links)), invites_(std::move(invites)), center_(std::move(center)) {}

    QCoro::Task<std::optional<LiveInviteBootstrap>>
    preparedBootstrap(EntityID<LiveInviteKind> inviteId) override;
    QCoro::Task<SignalingResult<LiveInviteBootstrap>> bootstrap(EntityID<LiveInviteKind> inviteId) override;
    QCoro::Task<std::optional<IceConfiguration>> iceServers(EntityID<LiveInviteKind> inviteId) override;
    QCoro::Task<void> answer(LiveInviteBootstrap bootstrap, std::optional<IceConfiguration> ice) override;
    void forget(const EntityID<LiveInviteKind>& inviteId) override;

  private:
    const LinksAccess links_;
    const std::shared_ptr<LiveInviteSignaling> invites_;
    const std::shared_ptr<LiveInviteCenter> center_;
};

} // namespace orvi
