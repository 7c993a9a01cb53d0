#include "OrviCore/Concurrency/CancellationToken.h"

#include <gtest/gtest.h>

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

} // namespace orvi
