#include "OrviCore/Wire/FillContours.h"
#include "tests/OrviCore/Wire/Hex.h"

#include <gtest/gtest.h>

#include <random>

using namespace orvi;

namespace {

// A packed mask from rows of '#' (set) and '.' (clear).
std::vector<uint8_t> mask(const std::vector<std::string>& rows) {
    const size_t width = rows[0].size();
    std::vector<uint8_t> packed((width * rows.size() + 7) / 8, 0);
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < width; ++x) {
            if (rows[y][x] == '#') {
                const size_t cell = x + y * width;
                packed[cell / 8] |= static_cast<uint8_t>(0x80 >> (cell % 8));
            }
        }
    }
    return packed;
}

std::optional<std::string> encodedHex(const std::vector<uint8_t>& packed, int64_t width, int64_t height) {
    const auto bytes = FillContours::encode(packed, width, height, false);
    return bytes ? std::optional(toHex(*bytes)) : std::nullopt;
}

} // namespace

TEST(FillContours, ExactBytes) {
    EXPECT_EQ(encodedHex(hex("80"), 1, 1), "01 04 00 00 00 02 00 00 02 01 00");
    EXPECT_EQ(FillContours::encode(hex("80"), 1, 1, true), std::nullopt); // 11 bytes are not shorter than 1

    const auto ring = mask({"###", "#.#", "###"});
    ASSERT_EQ(ring, hex("F7 80"));
    EXPECT_EQ(encodedHex(ring, 3, 3), "02 04 00 00 00 06 00 00 06 05 00 04 01 02 01 01 00 00 02 02 00");
    EXPECT_EQ(FillContours::decode(*FillContours::encode(ring, 3, 3, false), 3, 3), ring);
}

TEST(FillContours, CellsTouchingAtACornerAreSeparateContours) {
    const auto diagonal = mask({"#.", ".#"});
    const auto bytes = FillContours::encode(diagonal, 2, 2, false);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ((*bytes)[0], 2);
    EXPECT_EQ(FillContours::decode(*bytes, 2, 2), diagonal);
}

TEST(FillContours, EncoderRefusals) {
    EXPECT_EQ(FillContours::encode(hex("00 00"), 3, 3, false), std::nullopt); // empty mask
    EXPECT_EQ(FillContours::encode(hex("F7"), 3, 3, false), std::nullopt);    // wrong length
    EXPECT_EQ(FillContours::encode(hex("80"), 0, 1, false), std::nullopt);
    EXPECT_EQ(FillContours::encode(std::vector<uint8_t>(1537 * 1 / 8 + 1, 0xFF), 1537, 1, false),
              std::nullopt);
    // A checkerboard of 1536 × 1536 cells has far more than 500000 edges.
    std::vector<uint8_t> checkerboard(1536 * 1536 / 8);
    for (size_t i = 0; i < checkerboard.size(); ++i) {
        checkerboard[i] = (i / 192) % 2 == 0 ? 0xAA : 0x55;
    }
    EXPECT_EQ(FillContours::encode(checkerboard, 1536, 1536, false), std::nullopt);
}

TEST(FillContours, DecoderRefusals) {
    const std::string square = "01 04 00 00 00 02 00 00 02 01 00";
    ASSERT_EQ(FillContours::decode(hex(square), 1, 1), hex("80"));
    const std::vector<std::pair<std::string, std::string>> malformed{
        {square + " 00", "trailing byte"},
        {"01 03 00 00 00 02 00 00 02", "three corners"},
        {"01 04 00 00 00 02 02 00 02 01 00", "diagonal move"},
        {"01 04 00 00 00 00 00 00 02 01 00", "move of length 0"},
        {"01 04 00 02 00 02 00 00 02 01 00", "corner at x = width + 1"},
        {"01 04 01 00 00 02 00 00 02 01 00", "hole flag on a positive contour"},
        {"01 04 02 00 00 02 00 00 02 01 00", "hole flag 2"},
        {"01 04 00 00 00 80 80 80 80 80 80 80 80 80 80 00 00 00 02 01 00", "eleven-byte varint"},
        {"01 04 00 00 00 02 00 00 02", "cut off inside a contour"},
        {"00", "no contours"},
        {"", "no bytes"},
        {"01 04 00 00 00 02 00 00 02 03 00", "closing side not rectilinear"},
        {"02 04 00 00 00 02 00 00 02 01 00 04 00 00 00 02 00 00 02 01 00", "contours that cancel out"},
        {"01 04 00 00 00 FF FF FF FF FF FF FF FF FF 01 00 00 02 01 00", "move far outside the grid"},
    };
    for (const auto& [bytes, why] : malformed) {
        EXPECT_EQ(FillContours::decode(hex(bytes), 1, 1), std::nullopt) << why;
    }
    EXPECT_EQ(FillContours::decode(hex(square), 0, 1), std::nullopt);
    EXPECT_EQ(FillContours::decode(hex(square), 1, 1537), std::nullopt);
    EXPECT_EQ(FillContours::decode(std::vector<uint8_t>(1048577, 0), 4, 4), std::nullopt);
}

TEST(FillContours, HolesAndIslandsNest) {
    const auto nested = mask({
        "#######",
        "#.....#",
        "#.###.#",
        "#.#.#.#",
        "#.###.#",
        "#.....#",
        "#######",
    });
    EXPECT_EQ(FillContours::decode(*FillContours::encode(nested, 7, 7, false), 7, 7), nested);
}

TEST(FillContours, RoundTripsRandomMasks) {
    std::mt19937 rng(4110);
    for (int round = 0; round < 200; ++round) {
        const int64_t width = std::uniform_int_distribution<int64_t>(1, 40)(rng);
        const int64_t height = std::uniform_int_distribution<int64_t>(1, 40)(rng);
        const double density = std::uniform_real_distribution<double>(0.05, 0.95)(rng);
        std::vector<uint8_t> packed(static_cast<size_t>((width * height + 7) / 8), 0);
        bool any = false;
        for (int64_t cell = 0; cell < width * height; ++cell) {
            if (std::bernoulli_distribution(density)(rng)) {
                packed[static_cast<size_t>(cell / 8)] |= static_cast<uint8_t>(0x80 >> (cell % 8));
                any = true;
            }
        }
        const auto bytes = FillContours::encode(packed, width, height, false);
        ASSERT_EQ(bytes.has_value(), any);
        if (bytes) {
            EXPECT_EQ(FillContours::decode(*bytes, width, height), packed) << width << "x" << height;
        }
    }
}

TEST(FillContours, LargeGridRoundTrip) {
    // A disc on the full grid: few contours, far smaller than its packed mask.
    std::vector<uint8_t> packed(1536 * 1536 / 8, 0);
    for (int64_t y = 0; y < 1536; ++y) {
        for (int64_t x = 0; x < 1536; ++x) {
            if ((x - 700) * (x - 700) + (y - 800) * (y - 800) < 500 * 500) {
                packed[static_cast<size_t>((x + y * 1536) / 8)] |=
                    static_cast<uint8_t>(0x80 >> ((x + y * 1536) % 8));
            }
        }
    }
    const auto bytes = FillContours::encode(packed, 1536, 1536, true);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_LT(bytes->size(), 20000u);
    EXPECT_EQ(FillContours::decode(*bytes, 1536, 1536), packed);
}

TEST(FillOperationWriteGate, AllowsWrite) {
    using namespace FillOperationWriteGate;
    EXPECT_FALSE(allowsWrite(std::nullopt, requiredFormatVersion));
    EXPECT_TRUE(allowsWrite(4, 4));
    EXPECT_FALSE(allowsWrite(3, paintOverFormatVersion));
    EXPECT_TRUE(allowsWrite(readerVersion, styleFormatVersion));
}
