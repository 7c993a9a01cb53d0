#include "OrviPlatform/Camera/PendingShots.h"

#include <gtest/gtest.h>

using namespace orvi;

TEST(PendingShots, EveryShotIsAnsweredOnceByItsOutcomeOrByTheEndOfItsCamera) {
    PendingShots pending;
    std::vector<std::string> answers;
    auto answer = [&](std::string name) {
        return [&answers, name](CaptureSession::Shot shot) {
            answers.push_back(name + ":" + (shot.bytes ? "bytes" : shot.error.value_or("none")));
        };
    };
    const int64_t first = pending.add(7, answer("a"));
    const int64_t second = pending.add(8, answer("b"));
    pending.add(9, answer("c"));
    EXPECT_NE(first, second);

    pending.settle(8, {std::vector<uint8_t>{1}, std::nullopt});
    pending.settle(8, {std::nullopt, "late"}); // answered already
    pending.settle(42, {std::nullopt, "never asked"});
    pending.settleAll("the camera stopped");
    pending.settle(7, {std::vector<uint8_t>{1}, std::nullopt});
    EXPECT_EQ(answers, (std::vector<std::string>{"b:bytes", "a:the camera stopped", "c:the camera stopped"}));
    EXPECT_EQ(pending.size(), 0u);
}
