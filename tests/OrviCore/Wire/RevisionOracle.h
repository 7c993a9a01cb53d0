#pragma once

// Conversions between our revision messages and the messages that Google's protobuf library
// generates from tests/proto/revision.proto, so either implementation can check the other.

#include "OrviCore/Wire/RevisionDelta.h"
#include "proto/revision.pb.h"

#include <string>
#include <vector>

namespace oracle = orvi_oracle::revision;

namespace orvi::RevisionWire {

inline std::string oracleBytes(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

inline std::vector<uint8_t> ourBytes(const std::string& bytes) {
    return {bytes.begin(), bytes.end()};
}

inline oracle::Point toOracle(const Point& point) {
    oracle::Point out;
    out.set_x(point.x);
    out.set_y(point.y);
    if (point.pressure) {
        out.set_pressure(*point.pressure);
    }
    if (point.timeOffsetMillis) {
        out.set_time_offset_millis(*point.timeOffsetMillis);
    }
    return out;
}

inline Point fromOracle(const oracle::Point& point) {
    return {point.x(), point.y(), point.has_pressure() ? std::optional(point.pressure()) : std::nullopt,
            point.has_time_offset_millis() ? std::optional(point.time_offset_millis()) : std::nullopt};
}

inline oracle::ImageFrame toOracle(const ImageFrame& frame) {
    oracle::ImageFrame out;
    if (frame.argb) {
        out.set_argb(*frame.argb);
    }
    out.set_width(frame.width);
    out.set_corner(frame.corner);
    out.set_style(static_cast<oracle::FrameStyle>(frame.style));
    return out;
}

inline ImageFrame fromOracle(const oracle::ImageFrame& frame) {
    return {frame.has_argb() ? std::optional(frame.argb()) : std::nullopt, frame.width(), frame.corner(),
            static_cast<uint32_t>(frame.style())};
}

inline oracle::StrokeOperation toOracle(const StrokeOperation& stroke) {
    oracle::StrokeOperation out;
    out.set_stroke_id(stroke.strokeId);
    out.set_author_user_id(stroke.authorUserId);
    out.set_author_device_id(stroke.authorDeviceId);
    out.set_tool(static_cast<oracle::Tool>(stroke.tool));
    out.set_color_argb(stroke.colorArgb);
    out.set_width(stroke.width);
    for (const Point& point : stroke.points) {
        *out.add_points() = toOracle(point);
    }
    out.set_brush_version(stroke.brushVersion);
    for (const uint32_t colour : stroke.glitterColorsArgb) {
        out.add_glitter_colors_argb(colour);
    }
    out.set_brush_recipe_index(stroke.brushRecipeIndex);
    return out;
}

inline StrokeOperation fromOracle(const oracle::StrokeOperation& stroke) {
    StrokeOperation out{stroke.stroke_id(),
                        stroke.author_user_id(),
                        stroke.author_device_id(),
                        static_cast<uint32_t>(stroke.tool()),
                        stroke.color_argb(),
                        stroke.width(),
                        {},
                        stroke.brush_version(),
                        {stroke.glitter_colors_argb().begin(), stroke.glitter_colors_argb().end()},
                        stroke.brush_recipe_index()};
    for (const auto& point : stroke.points()) {
        out.points.push_back(fromOracle(point));
    }
    return out;
}

inline oracle::ImageOperation toOracle(const ImageOperation& image) {
    oracle::ImageOperation out;
    out.set_image_id(image.imageId);
    out.set_author_user_id(image.authorUserId);
    out.set_author_device_id(image.authorDeviceId);
    out.set_part_index(image.partIndex);
    if (image.center) {
        *out.mutable_center() = toOracle(*image.center);
    }
    out.set_width(image.width);
    out.set_rotation_degrees(image.rotationDegrees);
    out.set_aspect_ratio(image.aspectRatio);
    if (image.frame) {
        *out.mutable_frame() = toOracle(*image.frame);
    }
    return out;
}

inline ImageOperation fromOracle(const oracle::ImageOperation& image) {
    return {image.image_id(),
            image.author_user_id(),
            image.author_device_id(),
            image.part_index(),
            image.has_center() ? std::optional(fromOracle(image.center())) : std::nullopt,
            image.width(),
            image.rotation_degrees(),
            image.aspect_ratio(),
            image.has_frame() ? std::optional(fromOracle(image.frame())) : std::nullopt};
}

inline oracle::TextOperation toOracle(const TextOperation& text) {
    oracle::TextOperation out;
    out.set_text_id(text.textId);
    out.set_author_user_id(text.authorUserId);
    out.set_author_device_id(text.authorDeviceId);
    out.set_text(text.text);
    out.set_font(static_cast<oracle::TextFont>(text.font));
    out.set_text_argb(text.textArgb);
    if (text.backgroundArgb) {
        out.set_background_argb(*text.backgroundArgb);
    }
    if (text.center) {
        *out.mutable_center() = toOracle(*text.center);
    }
    out.set_width(text.width);
    out.set_rotation_degrees(text.rotationDegrees);
    out.set_aspect_ratio(text.aspectRatio);
    return out;
}

inline TextOperation fromOracle(const oracle::TextOperation& text) {
    return {text.text_id(),
            text.author_user_id(),
            text.author_device_id(),
            text.text(),
            static_cast<uint32_t>(text.font()),
            text.text_argb(),
            text.has_background_argb() ? std::optional(text.background_argb()) : std::nullopt,
            text.has_center() ? std::optional(fromOracle(text.center())) : std::nullopt,
            text.width(),
            text.rotation_degrees(),
            text.aspect_ratio()};
}

inline oracle::ShapeOperation toOracle(const ShapeOperation& shape) {
    oracle::ShapeOperation out;
    out.set_shape_id(shape.shapeId);
    out.set_author_user_id(shape.authorUserId);
    out.set_author_device_id(shape.authorDeviceId);
    out.set_kind(static_cast<oracle::ShapeKind>(shape.kind));
    out.set_color_argb(shape.colorArgb);
    out.set_stroke_width(shape.strokeWidth);
    out.set_corner(shape.corner);
    if (shape.center) {
        *out.mutable_center() = toOracle(*shape.center);
    }
    out.set_width(shape.width);
    out.set_rotation_degrees(shape.rotationDegrees);
    out.set_aspect_ratio(shape.aspectRatio);
    return out;
}

inline ShapeOperation fromOracle(const oracle::ShapeOperation& shape) {
    return {shape.shape_id(),
            shape.author_user_id(),
            shape.author_device_id(),
            static_cast<uint32_t>(shape.kind()),
            shape.color_argb(),
            shape.stroke_width(),
            shape.corner(),
            shape.has_center() ? std::optional(fromOracle(shape.center())) : std::nullopt,
            shape.width(),
            shape.rotation_degrees(),
            shape.aspect_ratio()};
}

inline oracle::FillOperation toOracle(const FillOperation& fill) {
    oracle::FillOperation out;
    out.set_fill_id(fill.fillId);
    out.set_author_user_id(fill.authorUserId);
    out.set_author_device_id(fill.authorDeviceId);
    out.set_grid_width(fill.gridWidth);
    out.set_grid_height(fill.gridHeight);
    out.set_algorithm_version(fill.algorithmVersion);
    out.set_color_argb(fill.colorArgb);
    if (fill.geometry) {
        if (const auto* contours = std::get_if<FillOperation::ContourDeltas>(&*fill.geometry)) {
            out.set_contour_deltas(oracleBytes(contours->bytes));
        } else {
            out.set_packed_mask(oracleBytes(std::get<FillOperation::PackedMask>(*fill.geometry).bytes));
        }
    }
    return out;
}

inline FillOperation fromOracle(const oracle::FillOperation& fill) {
    FillOperation out{fill.fill_id(),    fill.author_user_id(), fill.author_device_id(),
                      fill.grid_width(), fill.grid_height(),    fill.algorithm_version(),
                      fill.color_argb(), std::nullopt};
    if (fill.has_contour_deltas()) {
        out.geometry = FillOperation::ContourDeltas{ourBytes(fill.contour_deltas())};
    } else if (fill.has_packed_mask()) {
        out.geometry = FillOperation::PackedMask{ourBytes(fill.packed_mask())};
    }
    return out;
}

inline oracle::StyleOperation toOracle(const StyleOperation& style) {
    oracle::StyleOperation out;
    out.set_edit_id(style.editId);
    out.set_author_user_id(style.authorUserId);
    out.set_author_device_id(style.authorDeviceId);
    out.set_target_id(style.targetId);
    out.set_color_argb(style.colorArgb);
    return out;
}

inline StyleOperation fromOracle(const oracle::StyleOperation& style) {
    return {style.edit_id(), style.author_user_id(), style.author_device_id(), style.target_id(),
            style.color_argb()};
}

inline oracle::Operation toOracle(const Operation& operation) {
    oracle::Operation out;
    if (!operation.operation) {
        return out;
    }
    std::visit(
        [&](const auto& message) {
            using Message = std::decay_t<decltype(message)>;
            if constexpr (std::is_same_v<Message, StrokeOperation>) {
                *out.mutable_stroke() = toOracle(message);
            } else if constexpr (std::is_same_v<Message, ImageOperation>) {
                *out.mutable_image() = toOracle(message);
            } else if constexpr (std::is_same_v<Message, TextOperation>) {
                *out.mutable_text() = toOracle(message);
            } else if constexpr (std::is_same_v<Message, FillOperation>) {
                *out.mutable_fill() = toOracle(message);
            } else if constexpr (std::is_same_v<Message, StyleOperation>) {
                *out.mutable_style() = toOracle(message);
            } else {
                *out.mutable_shape() = toOracle(message);
            }
        },
        *operation.operation);
    return out;
}

inline Operation fromOracle(const oracle::Operation& operation) {
    switch (operation.operation_case()) {
    case oracle::Operation::kStroke:
        return {fromOracle(operation.stroke())};
    case oracle::Operation::kImage:
        return {fromOracle(operation.image())};
    case oracle::Operation::kText:
        return {fromOracle(operation.text())};
    case oracle::Operation::kFill:
        return {fromOracle(operation.fill())};
    case oracle::Operation::kStyle:
        return {fromOracle(operation.style())};
    case oracle::Operation::kShape:
        return {fromOracle(operation.shape())};
    case oracle::Operation::OPERATION_NOT_SET:
        break;
    }
    return {};
}

inline oracle::RevisionDelta toOracle(const RevisionDelta& delta) {
    oracle::RevisionDelta out;
    out.set_format_version(delta.formatVersion);
    if (delta.canvas) {
        out.mutable_canvas()->set_width(delta.canvas->width);
        out.mutable_canvas()->set_height(delta.canvas->height);
    }
    for (const Operation& operation : delta.operations) {
        *out.add_operations() = toOracle(operation);
    }
    for (const std::string& recipe : delta.brushRecipesJson) {
        out.add_brush_recipes_json(recipe);
    }
    return out;
}

inline RevisionDelta fromOracle(const oracle::RevisionDelta& delta) {
    RevisionDelta out{delta.format_version(), std::nullopt, {}, {}};
    if (delta.has_canvas()) {
        out.canvas = CanvasAspectRatio{delta.canvas().width(), delta.canvas().height()};
    }
    for (const auto& operation : delta.operations()) {
        out.operations.push_back(fromOracle(operation));
    }
    out.brushRecipesJson.assign(delta.brush_recipes_json().begin(), delta.brush_recipes_json().end());
    return out;
}

} // namespace orvi::RevisionWire
