#pragma once

#include "OrviCore/Wire/ProtoFieldDescriptor.h"
#include "OrviCore/Wire/ProtoReader.h"
#include "OrviCore/Wire/ProtoWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The operation messages of a revision delta, one per kind of mark, and the two small messages
// they share. They only carry values; the revision codec decides what the numbers mean.
// Enumeration fields hold plain numbers, so a number that names no case survives a round trip.
namespace orvi::RevisionWire {

struct Point {
    float x = 0;
    float y = 0;
    std::optional<float> pressure{};
    std::optional<uint32_t> timeOffsetMillis{};

    friend bool operator==(const Point&, const Point&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct ImageFrame {
    std::optional<uint32_t> argb{};
    float width = 0;
    float corner = 0;
    uint32_t style = 0; // FrameStyle number

    friend bool operator==(const ImageFrame&, const ImageFrame&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct StrokeOperation {
    std::string strokeId{};
    std::string authorUserId{};
    std::string authorDeviceId{};
    uint32_t tool = 0; // Tool number
    uint32_t colorArgb = 0;
    float width = 0;
    std::vector<Point> points{};
    uint32_t brushVersion = 0;
    std::vector<uint32_t> glitterColorsArgb{};
    uint32_t brushRecipeIndex = 0; // 1-based position in the delta's recipes; 0 for none

    friend bool operator==(const StrokeOperation&, const StrokeOperation&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct ImageOperation {
    std::string imageId{};
    std::string authorUserId{};
    std::string authorDeviceId{};
    uint32_t partIndex = 0;
    std::optional<Point> center{};
    float width = 0;
    float rotationDegrees = 0;
    float aspectRatio = 0;
    std::optional<ImageFrame> frame{};

    friend bool operator==(const ImageOperation&, const ImageOperation&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct TextOperation {
    std::string textId{};
    std::string authorUserId{};
    std::string authorDeviceId{};
    std::string text{};
    uint32_t font = 0; // TextFont number
    uint32_t textArgb = 0;
    std::optional<uint32_t> backgroundArgb{};
    std::optional<Point> center{};
    float width = 0;
    float rotationDegrees = 0;
    float aspectRatio = 0;

    friend bool operator==(const TextOperation&, const TextOperation&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct ShapeOperation {
    std::string shapeId{};
    std::string authorUserId{};
    std::string authorDeviceId{};
    uint32_t kind = 0; // ShapeKind number
    uint32_t colorArgb = 0;
    float strokeWidth = 0;
    float corner = 0;
    std::optional<Point> center{};
    float width = 0;
    float rotationDegrees = 0;
    float aspectRatio = 0;

    friend bool operator==(const ShapeOperation&, const ShapeOperation&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct FillOperation {
    struct ContourDeltas {
        std::vector<uint8_t> bytes{};
        friend bool operator==(const ContourDeltas&, const ContourDeltas&) = default;
    };
    struct PackedMask {
        std::vector<uint8_t> bytes{};
        friend bool operator==(const PackedMask&, const PackedMask&) = default;
    };
    using OneOf_Geometry = std::variant<ContourDeltas, PackedMask>;

    std::string fillId{};
    std::string authorUserId{};
    std::string authorDeviceId{};
    uint32_t gridWidth = 0;
    uint32_t gridHeight = 0;
    uint32_t algorithmVersion = 0;
    uint32_t colorArgb = 0;
    std::optional<OneOf_Geometry> geometry{};

    friend bool operator==(const FillOperation&, const FillOperation&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct StyleOperation {
    std::string editId{};
    std::string authorUserId{};
    std::string authorDeviceId{};
    std::string targetId{};
    uint32_t colorArgb = 0;

    friend bool operator==(const StyleOperation&, const StyleOperation&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

// Defined in the header so that every message carrying points, revision or live, inlines it for
// each point.
inline ProtoWriter Point::encodeFields(ProtoWriter writer) const {
    writer.writeFloatIfSet(1, x);
    writer.writeFloatIfSet(2, y);
    if (pressure) {
        writer.writeFloat(3, *pressure);
    }
    if (timeOffsetMillis) {
        writer.writeUInt32(4, *timeOffsetMillis);
    }
    return writer;
}

} // namespace orvi::RevisionWire
