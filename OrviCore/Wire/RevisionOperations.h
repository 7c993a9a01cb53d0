#pragma once

#include "OrviCore/Wire/ProtoSchema.h"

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
};

struct ImageFrame {
    std::optional<uint32_t> argb{};
    float width = 0;
    float corner = 0;
    uint32_t style = 0; // FrameStyle number

    friend bool operator==(const ImageFrame&, const ImageFrame&) = default;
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
};

struct StyleOperation {
    std::string editId{};
    std::string authorUserId{};
    std::string authorDeviceId{};
    std::string targetId{};
    uint32_t colorArgb = 0;

    friend bool operator==(const StyleOperation&, const StyleOperation&) = default;
};

} // namespace orvi::RevisionWire

namespace orvi {

template <> struct ProtoSchema<RevisionWire::Point> {
    using Message = RevisionWire::Point;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"x", 1, "float", singular, &Message::x},
        ProtoField{"y", 2, "float", singular, &Message::y},
        ProtoField{"pressure", 3, "float", optional, &Message::pressure},
        ProtoField{"time_offset_millis", 4, "uint32", optional, &Message::timeOffsetMillis},
    };
};

template <> struct ProtoSchema<RevisionWire::ImageFrame> {
    using Message = RevisionWire::ImageFrame;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"argb", 1, "fixed32", optional, &Message::argb},
        ProtoField{"width", 2, "float", singular, &Message::width},
        ProtoField{"corner", 3, "float", singular, &Message::corner},
        ProtoField{"style", 4, "FrameStyle", singular, &Message::style},
    };
};

template <> struct ProtoSchema<RevisionWire::StrokeOperation> {
    using Message = RevisionWire::StrokeOperation;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"stroke_id", 1, "string", singular, &Message::strokeId},
        ProtoField{"author_user_id", 2, "string", singular, &Message::authorUserId},
        ProtoField{"author_device_id", 3, "string", singular, &Message::authorDeviceId},
        ProtoField{"tool", 4, "Tool", singular, &Message::tool},
        ProtoField{"color_argb", 5, "fixed32", singular, &Message::colorArgb},
        ProtoField{"width", 6, "float", singular, &Message::width},
        ProtoField{"points", 7, "Point", repeated, &Message::points},
        ProtoField{"brush_version", 8, "uint32", singular, &Message::brushVersion},
        ProtoField{"glitter_colors_argb", 9, "fixed32", repeated, &Message::glitterColorsArgb},
        ProtoField{"brush_recipe_index", 10, "uint32", singular, &Message::brushRecipeIndex},
    };
};

template <> struct ProtoSchema<RevisionWire::ImageOperation> {
    using Message = RevisionWire::ImageOperation;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"image_id", 1, "string", singular, &Message::imageId},
        ProtoField{"author_user_id", 2, "string", singular, &Message::authorUserId},
        ProtoField{"author_device_id", 3, "string", singular, &Message::authorDeviceId},
        ProtoField{"part_index", 4, "uint32", singular, &Message::partIndex},
        ProtoField{"center", 5, "Point", singular, &Message::center},
        ProtoField{"width", 6, "float", singular, &Message::width},
        ProtoField{"rotation_degrees", 7, "float", singular, &Message::rotationDegrees},
        ProtoField{"aspect_ratio", 8, "float", singular, &Message::aspectRatio},
        ProtoField{"frame", 9, "ImageFrame", singular, &Message::frame},
    };
};

template <> struct ProtoSchema<RevisionWire::TextOperation> {
    using Message = RevisionWire::TextOperation;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"text_id", 1, "string", singular, &Message::textId},
        ProtoField{"author_user_id", 2, "string", singular, &Message::authorUserId},
        ProtoField{"author_device_id", 3, "string", singular, &Message::authorDeviceId},
        ProtoField{"text", 4, "string", singular, &Message::text},
        ProtoField{"font", 5, "TextFont", singular, &Message::font},
        ProtoField{"text_argb", 6, "fixed32", singular, &Message::textArgb},
        ProtoField{"background_argb", 7, "fixed32", optional, &Message::backgroundArgb},
        ProtoField{"center", 8, "Point", singular, &Message::center},
        ProtoField{"width", 9, "float", singular, &Message::width},
        ProtoField{"rotation_degrees", 10, "float", singular, &Message::rotationDegrees},
        ProtoField{"aspect_ratio", 11, "float", singular, &Message::aspectRatio},
    };
};

template <> struct ProtoSchema<RevisionWire::ShapeOperation> {
    using Message = RevisionWire::ShapeOperation;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"shape_id", 1, "string", singular, &Message::shapeId},
        ProtoField{"author_user_id", 2, "string", singular, &Message::authorUserId},
        ProtoField{"author_device_id", 3, "string", singular, &Message::authorDeviceId},
        ProtoField{"kind", 4, "ShapeKind", singular, &Message::kind},
        ProtoField{"color_argb", 5, "fixed32", singular, &Message::colorArgb},
        ProtoField{"stroke_width", 6, "float", singular, &Message::strokeWidth},
        ProtoField{"corner", 7, "float", singular, &Message::corner},
        ProtoField{"center", 8, "Point", singular, &Message::center},
        ProtoField{"width", 9, "float", singular, &Message::width},
        ProtoField{"rotation_degrees", 10, "float", singular, &Message::rotationDegrees},
        ProtoField{"aspect_ratio", 11, "float", singular, &Message::aspectRatio},
    };
};

template <> struct ProtoSchema<RevisionWire::FillOperation> {
    using Message = RevisionWire::FillOperation;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"fill_id", 1, "string", singular, &Message::fillId},
        ProtoField{"author_user_id", 2, "string", singular, &Message::authorUserId},
        ProtoField{"author_device_id", 3, "string", singular, &Message::authorDeviceId},
        ProtoField{"grid_width", 4, "uint32", singular, &Message::gridWidth},
        ProtoField{"grid_height", 5, "uint32", singular, &Message::gridHeight},
        ProtoField{"algorithm_version", 6, "uint32", singular, &Message::algorithmVersion},
        ProtoField{"color_argb", 7, "fixed32", singular, &Message::colorArgb},
        protoCase<0>("contour_deltas", 8, "bytes", &Message::geometry),
        protoCase<1>("packed_mask", 9, "bytes", &Message::geometry),
    };
};

template <> struct ProtoSchema<RevisionWire::StyleOperation> {
    using Message = RevisionWire::StyleOperation;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"edit_id", 1, "string", singular, &Message::editId},
        ProtoField{"author_user_id", 2, "string", singular, &Message::authorUserId},
        ProtoField{"author_device_id", 3, "string", singular, &Message::authorDeviceId},
        ProtoField{"target_id", 4, "string", singular, &Message::targetId},
        ProtoField{"color_argb", 5, "fixed32", singular, &Message::colorArgb},
    };
};

} // namespace orvi
