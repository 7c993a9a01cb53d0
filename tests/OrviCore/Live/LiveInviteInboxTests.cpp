#include "OrviCore/Live/LiveInviteInbox.h"

#include <gtest/gtest.h>

using namespace orvi;

namespace {

PendingLiveInvite invite(std::string id, int64_t expiresAtMillis, std::string from = "user-a") {
    return {std::move(id), "conversation", "note", "room", std::move(from), "Ada", expiresAtMillis};
}

std::vector<std::string> ids(const LiveInviteInbox& inbox) {
    std::vector<std::string> result;
    for (const auto& each : inbox.pending()) {
        result.push_back(each.inviteId);
    }
    return result;
}

} // namespace

TEST(LiveInviteInbox, OrdersReplacesAndExpires) {
    LiveInviteInbox inbox;
    EXPECT_TRUE(inbox.onInvite(invite("c", 30), 0));
    EXPECT_TRUE(inbox.onInvite(invite("a", 10), 0));
    EXPECT_TRUE(inbox.onInvite(invite("b", 20), 0));
    EXPECT_TRUE(inbox.onInvite(invite("d", 20), 0));
    EXPECT_EQ(ids(inbox), (std::vector<std::string>{"a", "b", "d", "c"}));

    EXPECT_TRUE(inbox.onInvite(invite("b", 20, "user-z"), 0));
    EXPECT_EQ(ids(inbox), (std::vector<std::string>{"a", "d", "b", "c"}));
    EXPECT_EQ(inbox.pending()[2].fromUserId, "user-z");

    // Expiring exactly now: refused, and reported.
    EXPECT_FALSE(inbox.onInvite(invite("e", 5), 5));
    EXPECT_EQ(inbox.expire(20), (std::vector<std::string>{"a", "d", "b"}));
    EXPECT_EQ(ids(inbox), std::vector<std::string>{"c"});
}

TEST(LiveInviteInbox, ForgottenInvitationsStayOut) {
    LiveInviteInbox inbox;
    const int64_t t = 1000;
    inbox.onInvite(invite("a", t + 999999), t);
    inbox.forget("a", t);
    EXPECT_TRUE(inbox.pending().empty());
    EXPECT_FALSE(inbox.onInvite(invite("a", t + 999999), t + 359999));
    EXPECT_TRUE(inbox.onInvite(invite("a", t + 999999), t + 360000));
    // Lapsed tombstones stay out of the count.
    EXPECT_TRUE(inbox.onInvite(invite("a", t + 999999), t + 360000));

    LiveInviteInbox crowded;
    for (int i = 0; i < 65; ++i) {
        crowded.forget("id" + std::to_string(i), t);
    }
    EXPECT_TRUE(crowded.onInvite(invite("id0", t + 10), t));
    EXPECT_FALSE(crowded.onInvite(invite("id1", t + 10), t));
    EXPECT_FALSE(crowded.onInvite(invite("id64", t + 10), t));
}
