#include "OrviCore/Wire/ProtoMessage.h"
#include "OrviCore/Wire/RevisionPayload.h"
#include "tests/OrviCore/Wire/Hex.h"

#include <gtest/gtest.h>

namespace orvi::RevisionWire {
using RevisionPayload::Refusal;

namespace {

std::expected<RevisionDelta, Refusal> decoded(uint32_t version, std::optional<CanvasAspectRatio> canvas) {
    return RevisionPayload::decode(serializedData(RevisionDelta{version, canvas, {}, {}}));
}

} // namespace

TEST(RevisionPayload, ChecksInOrder) {
    EXPECT_EQ(RevisionPayload::decode({}), std::unexpected(Refusal::unsupportedVersion(0)));
    EXPECT_EQ(RevisionPayload::decode(hex("08 08 12 02 08")),
              std::unexpected(Refusal::unreadable(ProtoError::truncated())));
    EXPECT_EQ(RevisionPayload::decode(hex("08 09 0B")),
              std::unexpected(Refusal::unreadable(ProtoError::unsupportedWireType(3))));
    EXPECT_TRUE(decoded(1, CanvasAspectRatio{3, 4}).has_value());
    EXPECT_TRUE(decoded(8, CanvasAspectRatio{3, 4}).has_value());
    EXPECT_EQ(decoded(9, CanvasAspectRatio{3, 4}), std::unexpected(Refusal::unsupportedVersion(9)));
    EXPECT_EQ(decoded(9, std::nullopt), std::unexpected(Refusal::unsupportedVersion(9)));
    EXPECT_EQ(decoded(4294967295u, std::nullopt), std::unexpected(Refusal::unsupportedVersion(4294967295u)));
    EXPECT_EQ(decoded(8, std::nullopt), std::unexpected(Refusal::missingCanvas()));
    EXPECT_EQ(decoded(8, CanvasAspectRatio{0, 4}), std::unexpected(Refusal::missingCanvas()));
    EXPECT_EQ(decoded(8, CanvasAspectRatio{3, 0}), std::unexpected(Refusal::missingCanvas()));
    EXPECT_EQ(decoded(8, CanvasAspectRatio{2147483648u, 1}), std::unexpected(Refusal::missingCanvas()));
    EXPECT_TRUE(decoded(8, CanvasAspectRatio{2147483647u, 1}).has_value());
}

TEST(RevisionPayload, EncodeChecksNothing) {
    const auto bytes = RevisionPayload::encode({3, 4}, {Operation{}}, 0, {"x"});
    EXPECT_EQ(toHex(bytes), "12 04 08 03 10 04 1A 00 22 01 78");
    EXPECT_EQ(RevisionPayload::decode(bytes), std::unexpected(Refusal::unsupportedVersion(0)));
    const RevisionDelta delta{8, CanvasAspectRatio{3, 4}, {Operation{}}, {"x"}};
    EXPECT_EQ(RevisionPayload::decode(serializedData(delta)), delta);
    EXPECT_EQ(Refusal::unreadable(ProtoError::wrongWireType(3)).description(),
              "unreadable(wrongWireType(field 3))");
}

} // namespace orvi::RevisionWire
