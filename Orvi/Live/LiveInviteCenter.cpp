#include "Orvi/Live/LiveInviteCenter.h"

#include "Orvi/Concurrency/CancellableSleep.h"
#include "Orvi/Concurrency/MainThreadExecutor.h"
#include "OrviLive/LiveRules.h"

namespace orvi {

namespace {

// The wait until `expiresAt`, at least 1 ms and at most one timer's reach, without overflow.
std::chrono::milliseconds waitUntil(int64_t expiresAt, int64_t now) {
    int64_t wait = 0;
    if (__builtin_sub_overflow(expiresAt, now, &wait)) {
        wait = expiresAt > now ? std::numeric_limits<int64_t>::max() : 0;
    }
    if (wait < 2) {
        return std::chrono::milliseconds(1);
    }
    return std::min(std::chrono::milliseconds(wait), LiveInviteCenter::longestWait);
}

} // namespace

std::shared_ptr<LiveInviteCenter> LiveInviteCenter::make(std::weak_ptr<LiveInviteSurface> surface,
                                                         Links links, Clock clock) {
    return std::shared_ptr<LiveInviteCenter>(
        new LiveInviteCenter(std::move(surface), std::move(links), std::move(clock)));
}

LiveInviteCenter::~LiveInviteCenter() {
    if (lapse_) {
        lapse_->cancel();
    }
}

LiveInviteCenter::Clock LiveInviteCenter::systemClock() {
    return {.now = [] { return LiveRules::nowMillis(); }, .sleep = cancellableSleep};
}

bool LiveInviteCenter::receive(const PendingLiveInvite& invite, bool alreadyShown, int64_t nowMillis) {
    if (!inbox_.onInvite(invite, nowMillis)) {
        return false;
    }
    // The links prepare an answer ahead of the user's choice, and tell of an invitation they answered
    // for the open note themselves.
    links_().post([this, alive = tasks_.alive(), inviteId = invite.inviteId](LiveLinks& links) {
        links.setHeldInviteAnswered(
            [this, alive](const std::string& answered) {
                if (alive) {
                    forget(answered);
                }
            },
            MainThreadExecutor::shared());
        links.keepPrepared({inviteId});
    });
    if (alreadyShown) {
        shown_.insert(invite.inviteId);
    } else if (!drawing_) {
        show(invite);
    }
    rescheduleLapse();
    return true;
}

void LiveInviteCenter::setDrawing(bool drawing) {
    if (drawing == drawing_) {
        return;
    }
    drawing_ = drawing;
    if (drawing_) {
        return;
    }
    for (const PendingLiveInvite& invite : std::vector(inbox_.pending())) {
        show(invite);
    }
}

void LiveInviteCenter::forget(const std::string& inviteId) {
    inbox_.forget(inviteId, clock_.now());
    takeBack(inviteId);
    rescheduleLapse();
}

void LiveInviteCenter::answerAvailable(const std::string& inviteId) {
    links_().post([inviteId](LiveLinks& links) { links.inviteAnswered(inviteId); });
}

void LiveInviteCenter::show(const PendingLiveInvite& invite) {
    if (!shown_.insert(invite.inviteId).second) {
        return;
    }
    // Without a surface the invitation still counts as shown.
    if (const auto surface = surface_.lock()) {
        surface->raise(invite);
    }
}

void LiveInviteCenter::takeBack(const std::string& inviteId) {
    if (shown_.erase(inviteId) == 0) {
        return;
    }
    if (const auto surface = surface_.lock()) {
        surface->withdraw(inviteId);
    }
}

void LiveInviteCenter::rescheduleLapse() {
    if (lapse_) {
        std::exchange(lapse_, std::nullopt)->cancel();
    }
    if (inbox_.pending().empty()) {
        return;
    }
    CancellationToken cancellation;
    lapse_ = cancellation;
    tasks_.start(lapse(inbox_.pending().front().expiresAtMillis, std::move(cancellation)));
}

QCoro::Task<void> LiveInviteCenter::lapse(int64_t expiresAt, CancellationToken cancellation) {
    const std::chrono::milliseconds wait = waitUntil(expiresAt, clock_.now());
    CancellationToken sleeping = cancellation;
    co_await clock_.sleep(wait, std::move(sleeping));
    if (cancellation.isCancelled()) {
        co_return;
    }
    // A step short of the expiry expires nothing and arms the next step.
    for (const std::string& expired : inbox_.expire(clock_.now())) {
        takeBack(expired);
    }
    lapse_.reset();
    rescheduleLapse();
}

} // namespace orvi
