#pragma once

#include "OrviCore/Concurrency/Executor.h"
#include "OrviCore/Concurrency/Task.h"
#include "OrviLive/Doorbell.h"
#include "OrviLive/LiveLinksRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace orvi::liveLinks {

// Where the live invitations stand: the one this device sent and awaits, and those it received,
// prepared ahead while the host shows them. Touched only by the engine's operations.
struct InvitationState {
    // Whether another person already draws the note live (conversation id, note id).
    using SomebodyElseDraws = std::function<bool(const std::string&, const std::string&)>;
    // Tells the host that a held invitation was answered (invitation id).
    using HeldInviteAnswered = std::function<void(const std::string&)>;

    explicit InvitationState(SomebodyElseDraws somebodyElseDraws)
        : somebodyElseDraws(std::move(somebodyElseDraws)) {}

    int64_t drawingSinceMillis = 0;
    std::shared_ptr<Job> inviting; // the job making an invitation
    std::optional<OutstandingInvite> outstanding;
    std::map<std::string, PreparedInvite> prepared;
    std::map<std::string, std::shared_ptr<Job>> preparing;
    std::map<std::string, std::shared_ptr<Doorbell>> answered;
    SomebodyElseDraws somebodyElseDraws;
    HeldInviteAnswered heldInviteAnswered;
    std::shared_ptr<Executor> mainThread;
    std::set<std::string> answeringHeld;
};

} // namespace orvi::liveLinks
