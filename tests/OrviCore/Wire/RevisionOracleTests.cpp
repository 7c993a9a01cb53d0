#include "OrviCore/Wire/ProtoMessage.h"
#include "tests/OrviCore/Wire/Hex.h"
#include "tests/OrviCore/Wire/RevisionOracle.h"
#include "tests/OrviCore/Wire/RevisionSamples.h"

#include <gtest/gtest.h>

namespace orvi::RevisionWire {

// Google's protobuf library reads what we write and writes what we read, byte for byte.
TEST(RevisionOracle, AgreesBothWaysOnGeneratedDeltas) {
    RevisionSamples samples(20261215);
    for (int i = 0; i < 300; ++i) {
        const RevisionDelta delta = samples.delta();
        const std::vector<uint8_t> ours = serializedData(delta);

        oracle::RevisionDelta parsed;
        ASSERT_TRUE(parsed.ParseFromString(oracleBytes(ours))) << toHex(ours);
        EXPECT_EQ(fromOracle(parsed), delta);

        const std::string theirs = toOracle(delta).SerializeAsString();
        EXPECT_EQ(ourBytes(theirs), ours);
        EXPECT_EQ(fromSerializedBytes<RevisionDelta>(ourBytes(theirs)), delta);
    }
}

// Where the two deliberately differ, ours holds.
TEST(RevisionOracle, DeliberateDifferences) {
    // A repeated embedded message replaces rather than merges.
    const auto twice = hex("12 02 08 03 12 02 10 04");
    oracle::RevisionDelta merged;
    ASSERT_TRUE(merged.ParseFromString(oracleBytes(twice)));
    EXPECT_EQ(merged.canvas().width(), 3u);
    EXPECT_EQ(fromSerializedBytes<RevisionDelta>(twice)->canvas, (CanvasAspectRatio{0, 4}));

    // Invalid UTF-8 is repaired, not refused.
    const auto invalid = hex("22 01 FF");
    oracle::RevisionDelta refused;
    EXPECT_FALSE(refused.ParseFromString(oracleBytes(invalid)));
    EXPECT_EQ(fromSerializedBytes<RevisionDelta>(invalid)->brushRecipesJson,
              std::vector<std::string>{"\uFFFD"});

    // Groups fail; a wrong wire type on a known field fails; a tenth varint byte above 1 fails.
    EXPECT_EQ(fromSerializedBytes<RevisionDelta>(hex("2B 2C")),
              std::unexpected(ProtoError::unsupportedWireType(3)));
    EXPECT_EQ(fromSerializedBytes<RevisionDelta>(hex("0D 01 00 00 00")),
              std::unexpected(ProtoError::wrongWireType(1)));
    EXPECT_EQ(fromSerializedBytes<RevisionDelta>(hex("08 80 80 80 80 80 80 80 80 80 02")),
              std::unexpected(ProtoError::malformedVarint()));

    // Unknown fields are dropped, not kept for re-encoding.
    const auto unknown = hex("08 01 78 05");
    oracle::RevisionDelta kept;
    ASSERT_TRUE(kept.ParseFromString(oracleBytes(unknown)));
    EXPECT_EQ(ourBytes(kept.SerializeAsString()), unknown);
    EXPECT_EQ(toHex(serializedData(*fromSerializedBytes<RevisionDelta>(unknown))), "08 01");
}

} // namespace orvi::RevisionWire
