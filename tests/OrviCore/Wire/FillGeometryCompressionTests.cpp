#include "OrviCore/Wire/FillGeometryCompression.h"

#include <gtest/gtest.h>

#include <random>

using namespace orvi;

namespace {

std::vector<uint8_t> randomBytes(size_t count, uint32_t seed, int distinct) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, distinct - 1)(rng));
    }
    return bytes;
}

} // namespace

TEST(FillGeometryCompression, RoundTrips) {
    for (const size_t size : {1u, 7u, 1000u, 294912u, 200000u}) {
        for (const int distinct : {2, 256}) {
            const auto original = randomBytes(size, static_cast<uint32_t>(size), distinct);
            const auto deflated = FillGeometryCompression::deflate(original);
            ASSERT_TRUE(deflated.has_value());
            EXPECT_EQ(FillGeometryCompression::inflate(*deflated, static_cast<int64_t>(size)), original);
        }
    }
    const std::vector<uint8_t> zeros(294912, 0);
    const auto deflated = FillGeometryCompression::deflate(zeros);
    ASSERT_TRUE(deflated.has_value());
    EXPECT_LT(deflated->size(), 1000u);
    EXPECT_EQ(FillGeometryCompression::inflate(*deflated, 294912), zeros);
}

TEST(FillGeometryCompression, InflateIsExact) {
    const auto original = randomBytes(5000, 1, 4);
    auto deflated = *FillGeometryCompression::deflate(original);
    EXPECT_EQ(FillGeometryCompression::inflate(deflated, 0), std::nullopt);
    EXPECT_EQ(FillGeometryCompression::inflate(deflated, -1), std::nullopt);
    EXPECT_EQ(FillGeometryCompression::inflate(deflated, 4999), std::nullopt);
    EXPECT_EQ(FillGeometryCompression::inflate(deflated, 5001), std::nullopt);
    const std::vector<uint8_t> truncated(deflated.begin(), deflated.end() - 1);
    EXPECT_EQ(FillGeometryCompression::inflate(truncated, 5000), std::nullopt);
    deflated.push_back(0);
    EXPECT_EQ(FillGeometryCompression::inflate(deflated, 5000), std::nullopt);
    EXPECT_EQ(FillGeometryCompression::inflate(randomBytes(100, 2, 256), 5000), std::nullopt);
    EXPECT_EQ(FillGeometryCompression::inflate({}, 1), std::nullopt);
}
