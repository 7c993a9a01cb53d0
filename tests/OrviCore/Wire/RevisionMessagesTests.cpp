#include "OrviCore/Wire/ProtoMessage.h"
#include "OrviCore/Wire/RevisionDelta.h"
#include "tests/OrviCore/Wire/Hex.h"

#include <gtest/gtest.h>

namespace orvi::RevisionWire {

namespace {

template <class Message> std::string encoded(const Message& message) {
    return toHex(serializedData(message));
}

template <class Message> ProtoResult<Message> decoded(std::string_view bytes) {
    return fromSerializedBytes<Message>(hex(bytes));
}

const StrokeOperation exampleStroke{"s1", "", "", 2, 0xFF000000, 1.5f, {Point{0.5f, 0.25f, {}, {}}},
                                    0,    {}, 0};
constexpr std::string_view exampleStrokeBytes =
    "0A 02 73 31 20 02 2D 00 00 00 FF 35 00 00 C0 3F 3A 0A 0D 00 00 00 3F 15 00 00 80 3E";

// The empty message with one member set.
template <class Message, class Member, class Value> Message with(Member Message::*member, Value value) {
    Message message{};
    message.*member = std::move(value);
    return message;
}

template <class... Messages> void expectEmptyRoundTrips() {
    (
        [] {
            EXPECT_EQ(encoded(Messages{}), "");
            EXPECT_EQ(decoded<Messages>(""), Messages{});
        }(),
        ...);
}

} // namespace

TEST(RevisionMessages, EmptyMessagesEncodeToNothing) {
    expectEmptyRoundTrips<Point, ImageFrame, StrokeOperation, ImageOperation, TextOperation, ShapeOperation,
                          FillOperation, StyleOperation, Operation, CanvasAspectRatio, RevisionDelta>();
}

TEST(RevisionMessages, DeltaBytes) {
    const RevisionDelta delta{2, CanvasAspectRatio{3, 4}, {Operation{}}, {""}};
    EXPECT_EQ(encoded(delta), "08 02 12 04 08 03 10 04 1A 00 22 00");
    EXPECT_EQ(decoded<RevisionDelta>(encoded(delta)), delta);

    EXPECT_EQ(encoded(exampleStroke), exampleStrokeBytes);
    const RevisionDelta withStroke{1, CanvasAspectRatio{3, 4}, {Operation{exampleStroke}}, {}};
    EXPECT_EQ(encoded(withStroke), "08 01 12 04 08 03 10 04 1A 1E 0A 1C " + std::string(exampleStrokeBytes));
    EXPECT_EQ(decoded<RevisionDelta>(encoded(withStroke)), withStroke);

    EXPECT_EQ(encoded(RevisionDelta{0, CanvasAspectRatio{}, {}, {}}), "12 00");
}

TEST(RevisionMessages, RepeatedFieldsReplaceOrAppend) {
    // A second canvas replaces the first whole.
    EXPECT_EQ(decoded<RevisionDelta>("12 02 08 03 12 02 10 04")->canvas, (CanvasAspectRatio{0, 4}));
    // The last oneof member wins.
    const auto operation = decoded<Operation>("0A 02 0A 00 2A 02 22 00");
    ASSERT_TRUE(operation.has_value());
    EXPECT_EQ(operation->operation, Operation::OneOf_Operation(StyleOperation{}));
    // An operation holding only an unknown field has no case and stays in the list.
    const auto delta = decoded<RevisionDelta>("1A 02 4A 00");
    ASSERT_TRUE(delta.has_value());
    ASSERT_EQ(delta->operations.size(), 1u);
    EXPECT_FALSE(delta->operations[0].operation.has_value());
    // A centre given as {x} and then {y} reads as (0, y).
    const auto image = decoded<ImageOperation>("2A 05 0D 00 00 80 3F 2A 05 15 00 00 00 40");
    EXPECT_EQ(image->center, (Point{0, 2, {}, {}}));
    const auto fill = decoded<FillOperation>("42 01 AA 4A 00");
    EXPECT_EQ(fill->geometry, FillOperation::OneOf_Geometry(FillOperation::PackedMask{}));
}

TEST(RevisionMessages, DecodingErrors) {
    EXPECT_EQ(decoded<RevisionDelta>("18 01"), std::unexpected(ProtoError::wrongWireType(3)));
    EXPECT_EQ(decoded<StrokeOperation>("25 02 00 00 00"), std::unexpected(ProtoError::wrongWireType(4)));
    EXPECT_EQ(decoded<StrokeOperation>("08 01"), std::unexpected(ProtoError::wrongWireType(1)));
    EXPECT_EQ(decoded<TextOperation>("2D 00 00 00 00"), std::unexpected(ProtoError::wrongWireType(5)));
    EXPECT_EQ(decoded<ImageFrame>("22 00"), std::unexpected(ProtoError::wrongWireType(4)));
    EXPECT_EQ(decoded<StrokeOperation>("4A 06 00 00 00 00 00 FF"), std::unexpected(ProtoError::truncated()));
    // A truncated point inside the third operation fails the whole delta with that error.
    EXPECT_EQ(decoded<RevisionDelta>("1A 00 1A 00 1A 06 0A 04 3A 02 0D 00"),
              std::unexpected(ProtoError::truncated()));
}

TEST(RevisionMessages, PresenceAndDefaults) {
    EXPECT_EQ(encoded(Point{0, 0, 0.0f, 0u}), "1D 00 00 00 00 20 00");
    EXPECT_EQ(encoded(Point{-0.0f, 0, {}, {}}), "0D 00 00 00 80");
    EXPECT_EQ(encoded(ImageFrame{0u, 0, 0, 0}), "0D 00 00 00 00");
    EXPECT_EQ(encoded(with(&TextOperation::backgroundArgb, 0u)), "3D 00 00 00 00");
    EXPECT_EQ(encoded(with(&TextOperation::center, Point{})), "42 00");
    EXPECT_EQ(encoded(with(&ImageOperation::frame, ImageFrame{})), "4A 00");
    EXPECT_EQ(encoded(ImageOperation{}), "");
    EXPECT_EQ(decoded<ImageOperation>("4A 00")->frame, ImageFrame{});
    EXPECT_EQ(decoded<ImageOperation>("")->frame, std::nullopt);
    EXPECT_EQ(encoded(with(&FillOperation::geometry, FillOperation::PackedMask{})), "4A 00");
    EXPECT_EQ(encoded(with(&FillOperation::geometry, FillOperation::ContourDeltas{{1}})), "42 01 01");
    EXPECT_EQ(encoded(StyleOperation{"e", "", "", "", 0}), "0A 01 65");
    EXPECT_EQ(encoded(with(&StrokeOperation::width, -0.0f)), "35 00 00 00 80");
    EXPECT_EQ(encoded(with(&StrokeOperation::width, 0.0f)), "");
    EXPECT_EQ(encoded(with(&StrokeOperation::points, std::vector<Point>{Point{}})), "3A 00");
    EXPECT_EQ(decoded<StrokeOperation>("3A 00")->points, std::vector<Point>{Point{}});
}

TEST(RevisionMessages, GlitterColoursAreUnpackedAndReadEitherWay) {
    const auto stroke = with(&StrokeOperation::glitterColorsArgb, std::vector<uint32_t>{0, 0xFF00FF00});
    EXPECT_EQ(encoded(stroke), "4D 00 00 00 00 4D 00 FF 00 FF");
    EXPECT_EQ(decoded<StrokeOperation>("4A 08 00 00 00 00 00 FF 00 FF"), stroke);
}

TEST(RevisionMessages, UnknownNumbersAndFieldsPassThrough) {
    const auto stroke = decoded<StrokeOperation>("20 63 78 05");
    EXPECT_EQ(stroke->tool, 99u);
    EXPECT_EQ(encoded(*stroke), "20 63");
    EXPECT_EQ(encoded(*decoded<TextOperation>("28 28")), "28 28");
    EXPECT_EQ(encoded(*decoded<ShapeOperation>("20 E8 07")), "20 E8 07");
    // Field 15 holding a varint is skipped by every operation message.
    EXPECT_EQ(encoded(*decoded<ImageOperation>("78 05")), "");
    EXPECT_EQ(encoded(*decoded<TextOperation>("78 05")), "");
    EXPECT_EQ(encoded(*decoded<ShapeOperation>("78 05")), "");
    EXPECT_EQ(encoded(*decoded<FillOperation>("78 05")), "");
    EXPECT_EQ(encoded(*decoded<StyleOperation>("78 05")), "");
    EXPECT_EQ(encoded(*decoded<Point>("78 05")), "");
    EXPECT_EQ(encoded(*decoded<ImageFrame>("78 05")), "");
}

TEST(RevisionMessages, SchemaTables) {
    const auto& messages = schemaMessages();
    ASSERT_EQ(messages.size(), 11u);
    const auto& delta = messages.at("RevisionDelta");
    ASSERT_EQ(delta.size(), 4u);
    const std::vector<std::string> names{"format_version", "canvas", "operations", "brush_recipes_json"};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(delta[i].name, names[i]);
        EXPECT_EQ(delta[i].number, i + 1);
    }
    EXPECT_EQ(messages.at("Point")[3].description(), "optional uint32 time_offset_millis = 4");
    EXPECT_EQ(messages.at("StrokeOperation")[8].description(), "repeated fixed32 glitter_colors_argb = 9");
    EXPECT_EQ(messages.at("FillOperation")[7].description(), "oneof bytes contour_deltas = 8");
    // Every table is in field-number order.
    for (const auto& [name, fields] : messages) {
        for (size_t i = 1; i < fields.size(); ++i) {
            EXPECT_LT(fields[i - 1].number, fields[i].number) << name;
        }
    }
}

} // namespace orvi::RevisionWire
