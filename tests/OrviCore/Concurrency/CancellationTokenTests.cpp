#include "OrviCore/Concurrency/CancellationToken.h"

#include <gtest/gtest.h>

#include <optional>

namespace orvi {

TEST(CancellationToken, AHandlerRunsOnceOnCancelOrAtOnceWhenAlreadyCancelled) {
    CancellationToken token;
    int runs = 0;
    auto registration = token.onCancel([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    token.cancel();
    token.cancel();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(token.check()());

    auto late = token.onCancel([&] { ++runs; });
    EXPECT_EQ(runs, 2);
}

TEST(CancellationToken, ADroppedRegistrationNoLongerRuns) {
    CancellationToken token;
    const CancellationToken copy = token;
    int runs = 0;
    {
        auto dropped = token.onCancel([&] { runs += 10; });
    }
    auto kept = token.onCancel([&] { ++runs; });
    auto moved = std::move(kept);
    copy.cancel();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(token.isCancelled());
}

// The registration is then the state's last owner: the state goes as it is removed, after its lock
// is released (memcheck, which the plain suite runs this program under, sees an unlock in freed
// memory otherwise; AddressSanitizer does not see inside the unlock).
TEST(CancellationToken, ARegistrationThatOutlivesItsTokensRemovesItselfSafely) {
    int runs = 0;
    std::optional<CancellationRegistration> registration;
    {
        const CancellationToken token;
        registration = token.onCancel([&] { ++runs; });
    }
    registration.reset();
    CancellationRegistration assigned;
    {
        const CancellationToken token;
        assigned = token.onCancel([&] { ++runs; });
    }
    assigned = CancellationRegistration();
    EXPECT_EQ(runs, 0);
}

} // namespace orvi
