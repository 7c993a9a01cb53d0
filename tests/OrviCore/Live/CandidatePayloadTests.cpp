#include "OrviCore/Live/CandidateBatcher.h"
#include "OrviCore/Live/CandidatePayload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace orvi;
using CandidatePayload::Candidate;

TEST(CandidatePayload, Lines) {
    EXPECT_EQ(CandidatePayload::line(std::nullopt, 0, "candidate:1 1 udp"), "null|0|candidate:1 1 udp");
    EXPECT_EQ(CandidatePayload::line("audio", -2, "c"), "audio|-2|c");

    struct Case {
        std::string line;
        std::optional<Candidate> parsed;
    };
    const Case cases[] = {
        {"0|1|a|b", Candidate{"0", 1, "a|b"}},
        {"null|x|c", Candidate{std::nullopt, 0, "c"}},
        {"||", Candidate{std::nullopt, 0, ""}},
        {"a|b", std::nullopt},
        {"", std::nullopt},
        {"m|+7|c", Candidate{"m", 7, "c"}},
        {"m|-1|c", Candidate{"m", -1, "c"}},
        {"m|2147483647|c", Candidate{"m", 2147483647, "c"}},
        {"m|-2147483648|c", Candidate{"m", -2147483647 - 1, "c"}},
        {"m|2147483648|c", Candidate{"m", 0, "c"}},
        {"m|99999999999999999999|c", Candidate{"m", 0, "c"}},
        {"m|+-1|c", Candidate{"m", 0, "c"}},
        {"m|-|c", Candidate{"m", 0, "c"}},
        {"m|1 |c", Candidate{"m", 0, "c"}},
        {"nullx|3|c", Candidate{"nullx", 3, "c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CandidatePayload::parse(c.line), c.parsed) << c.line;
    }
}

TEST(CandidatePayload, Batches) {
    EXPECT_EQ(CandidatePayload::encode({}), "ice-batch:");
    const std::vector<std::string> lines{"null|0|a", "0|1|b"};
    EXPECT_EQ(CandidatePayload::encode(lines), "ice-batch:null|0|a\n0|1|b");
    EXPECT_EQ(CandidatePayload::decode(CandidatePayload::encode(lines)), lines);
    EXPECT_TRUE(CandidatePayload::decode("ice-batch:").empty());
    EXPECT_EQ(CandidatePayload::decode("ice-batch:\nnull|0|a\n\n0|1|b\n"), lines);
    EXPECT_EQ(CandidatePayload::decode("null|0|a"), std::vector<std::string>{"null|0|a"});
}

TEST(CandidateBatcher, FullOrOldBatchesGo) {
    CandidateBatcher batcher;
    EXPECT_FALSE(batcher.add("a", 0));
    EXPECT_FALSE(batcher.add("b", 10));
    EXPECT_FALSE(batcher.add("c", 20));
    EXPECT_EQ(batcher.add("d", 30), "ice-batch:a\nb\nc\nd");
    EXPECT_FALSE(batcher.hasPending());

    EXPECT_FALSE(batcher.add("e", 1000));
    EXPECT_EQ(batcher.add("f", 1150), "ice-batch:e\nf");

    EXPECT_FALSE(batcher.add("g", 2000));
    EXPECT_FALSE(batcher.drain(2149));
    EXPECT_TRUE(batcher.hasPending());
    EXPECT_EQ(batcher.drain(2150), "ice-batch:g");
    EXPECT_FALSE(batcher.drain(9000));

    EXPECT_FALSE(batcher.flush());
    EXPECT_FALSE(batcher.add("h", 3000));
    EXPECT_EQ(batcher.flush(), "ice-batch:h");
    EXPECT_FALSE(batcher.hasPending());

    CandidateBatcher single(1, 150);
    EXPECT_EQ(single.add("a", 0), "ice-batch:a");
    EXPECT_EQ(single.add("b", 0), "ice-batch:b");
}

TEST(CandidateBatcher, NoLineIsLostOrSentTwiceAcrossThreads) {
    CandidateBatcher batcher(3, 1000000);
    std::vector<std::string> handedOut[2];
    std::thread threads[2];
    for (int t = 0; t < 2; ++t) {
        threads[t] = std::thread([&, t] {
            for (int i = 0; i < 2000; ++i) {
                if (auto batch = batcher.add(std::to_string(t) + "-" + std::to_string(i), i)) {
                    handedOut[t].push_back(*batch);
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::vector<std::string> lines;
    for (const auto& batches : handedOut) {
        for (const auto& batch : batches) {
            for (auto& line : CandidatePayload::decode(batch)) {
                lines.push_back(std::move(line));
            }
        }
    }
    if (auto rest = batcher.flush()) {
        for (auto& line : CandidatePayload::decode(*rest)) {
            lines.push_back(std::move(line));
        }
    }
    std::ranges::sort(lines);
    EXPECT_EQ(lines.size(), 4000u);
    EXPECT_EQ(std::ranges::unique(lines).begin(), lines.end());
}
