#include "OrviCore/Live/LiveInviteInbox.h"

#include "OrviCore/Support/Saturating.h"

#include <algorithm>

namespace orvi {

bool LiveInviteInbox::onInvite(const PendingLiveInvite& invite, int64_t now) {
    prune(now);
    if (std::ranges::any_of(forgotten_,
                            [&](const Tombstone& tombstone) { return tombstone.id == invite.inviteId; }) ||
        invite.expiresAtMillis <= now) {
        return false;
    }
    std::erase_if(pending_, [&](const PendingLiveInvite& each) { return each.inviteId == invite.inviteId; });
    pending_.push_back(invite);
    std::ranges::stable_sort(pending_, {}, &PendingLiveInvite::expiresAtMillis);
    return true;
}

void LiveInviteInbox::forget(const std::string& inviteId, int64_t now) {
    std::erase_if(pending_, [&](const PendingLiveInvite& each) { return each.inviteId == inviteId; });
    std::erase_if(forgotten_, [&](const Tombstone& tombstone) { return tombstone.id == inviteId; });
    forgotten_.push_back({inviteId, saturatingAdd(now, forgetMillis)});
    prune(now);
}

std::vector<std::string> LiveInviteInbox::expire(int64_t now) {
    std::vector<std::string> lapsed;
    for (const PendingLiveInvite& invite : pending_) {
        if (invite.expiresAtMillis <= now) {
            lapsed.push_back(invite.inviteId);
        }
    }
    std::erase_if(pending_, [&](const PendingLiveInvite& each) { return each.expiresAtMillis <= now; });
    return lapsed;
}

void LiveInviteInbox::prune(int64_t now) {
    std::erase_if(forgotten_, [&](const Tombstone& tombstone) { return tombstone.until <= now; });
    if (forgotten_.size() > tombstoneLimit_) {
        forgotten_.erase(forgotten_.begin(), forgotten_.begin() + static_cast<std::ptrdiff_t>(
                                                                      forgotten_.size() - tombstoneLimit_));
    }
}

} // namespace orvi
