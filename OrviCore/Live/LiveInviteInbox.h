#pragma once

#include "OrviCore/Live/LiveInvite.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvi {

// The invitations the live-invite centre has been told about, earliest expiry first, and the ones
// the user dismissed, kept out for six minutes or until newer dismissals push them out.
class LiveInviteInbox {
  public:
    static constexpr int64_t forgetMillis = 360000;
    static constexpr size_t maxTombstones = 64;

    explicit LiveInviteInbox(size_t tombstoneLimit = maxTombstones) : tombstoneLimit_(tombstoneLimit) {}

    const std::vector<PendingLiveInvite>& pending() const { return pending_; }

    // Whether the invitation was taken: not while it is forgotten, nor once it has expired. One with the
    // id of an earlier invitation replaces it.
    bool onInvite(const PendingLiveInvite& invite, int64_t now);
    void forget(const std::string& inviteId, int64_t now);
    // The lapsed invitations' ids, in pending order, removed.
    std::vector<std::string> expire(int64_t now);

  private:
    struct Tombstone {
        std::string id;
        int64_t until = 0;
    };

    size_t tombstoneLimit_;
    std::vector<PendingLiveInvite> pending_;
    std::vector<Tombstone> forgotten_; // oldest first

    void prune(int64_t now);
};

} // namespace orvi
