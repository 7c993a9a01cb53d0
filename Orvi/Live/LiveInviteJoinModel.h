#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Live/LiveInviteJoinWork.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <memory>
#include <string>
#include <variant>

namespace orvi {

// Joins one live invitation, once: with an answer the links prepared at once, else from the
// backend's bootstrap, fetching the ICE servers beside it. Either way the centre forgets the
// invitation. A note id that is not canonical cannot be opened and fails the join. Main thread.
class LiveInviteJoinModel : public ObservableObject {
    Q_OBJECT
  public:
    struct State {
        struct Ready {
            std::string conversation;
            std::string note;
            friend bool operator==(const Ready&, const Ready&) = default;
        };
        struct Unavailable {
            std::string key; // the localisation key saying why
            friend bool operator==(const Unavailable&, const Unavailable&) = default;
        };
        struct Joining {
            friend bool operator==(Joining, Joining) = default;
        };
        std::variant<Ready, Unavailable, Joining> value = Joining{};
        template <class Case> const Case* as() const { return std::get_if<Case>(&value); }
        friend bool operator==(const State&, const State&) = default;
    };

    LiveInviteJoinModel(EntityID<LiveInviteKind> inviteId, std::shared_ptr<LiveInviteJoining> work,
                        QObject* parent = nullptr)
        : ObservableObject(parent), inviteId_(std::move(inviteId)), work_(std::move(work)) {}

    const EntityID<LiveInviteKind>& inviteId() const { return inviteId_; }
    const State& state() const { return state_; }
    bool started() const { return started_; }

    // Runs the join; a second call does nothing.
    QCoro::Task<void> start();

    // The key an unavailable invitation shows for a failed bootstrap.
    static std::string unavailableKey(const LiveSignalingError& failure);

  private:
    static State joined(const LiveInviteBootstrap& bootstrap);

    const EntityID<LiveInviteKind> inviteId_;
    const std::shared_ptr<LiveInviteJoining> work_;
    State state_;
    bool started_ = false;
};

} // namespace orvi
