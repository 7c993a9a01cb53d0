#pragma once

#include "Orvi/Live/LinksAccess.h"
#include "OrviCore/Concurrency/CancellationToken.h"
#include "OrviCore/Live/LiveInvite.h"
#include "OrviCore/Live/LiveInviteInbox.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace orvi {

// Where the centre raises and withdraws the alerts of live invitations. Main thread.
class LiveInviteSurface {
  public:
    virtual ~LiveInviteSurface() = default;
    virtual void raise(const PendingLiveInvite& invite) = 0;
    // Takes back every alert of the invitation.
    virtual void withdraw(const std::string& inviteId) = 0;
};

// The live invitations that reached this device and are still open: each is shown once, unless the
// system shows its push already or the user is drawing (then once the user stops), prepared by the
// links as it arrives, and withdrawn when it is opened, answered, cancelled or lapses. Main thread.
class LiveInviteCenter {
  public:
    // The app's live links, made on first use.
    using Links = std::function<LinksAccess()>;
    struct Clock {
        // Wall-clock milliseconds since 1970.
        std::function<int64_t()> now;
        // A wait on the monotonic clock, shorter when the token is cancelled.
        std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)> sleep;
    };
    // The longest single wait of the lapse timer; a longer lapse is waited for in steps.
    static constexpr std::chrono::milliseconds longestWait{std::numeric_limits<int32_t>::max()};

    static std::shared_ptr<LiveInviteCenter> make(std::weak_ptr<LiveInviteSurface> surface, Links links,
                                                  Clock clock);
    // The lapse timer ends with the centre, not at its next step.
    ~LiveInviteCenter();
    LiveInviteCenter(const LiveInviteCenter&) = delete;
    LiveInviteCenter& operator=(const LiveInviteCenter&) = delete;
    // The system's clocks.
    static Clock systemClock();

    // False, changing nothing, for an invitation that lapsed or was forgotten in the last 6 minutes.
    bool receive(const PendingLiveInvite& invite, bool alreadyShown, int64_t nowMillis);
    // True while a drawing canvas is the top screen: alerts wait until it is not.
    void setDrawing(bool drawing);
    bool drawing() const { return drawing_; }
    void forget(const std::string& inviteId);
    // Wakes the links' wait for the answer to an invitation sent from here.
    void answerAvailable(const std::string& inviteId);

    const LiveInviteInbox& inbox() const { return inbox_; }
    bool lapsePending() const { return lapse_.has_value(); }

  private:
    LiveInviteCenter(std::weak_ptr<LiveInviteSurface> surface, Links links, Clock clock)
        : surface_(std::move(surface)), links_(std::move(links)), clock_(std::move(clock)) {}

    void show(const PendingLiveInvite& invite);
    void takeBack(const std::string& inviteId);
    void rescheduleLapse();
    QCoro::Task<void> lapse(int64_t expiresAt, CancellationToken cancellation);

    LiveInviteInbox inbox_;
    std::weak_ptr<LiveInviteSurface> surface_;
    Links links_;
    Clock clock_;
    std::set<std::string> shown_;
    bool drawing_ = false;
    std::optional<CancellationToken> lapse_;
    TaskScope tasks_;
};

} // namespace orvi
