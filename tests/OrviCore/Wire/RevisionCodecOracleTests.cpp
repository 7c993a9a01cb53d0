#include "OrviCore/Wire/FillContours.h"
#include "OrviCore/Wire/RevisionCodec.h"
#include "tests/OrviCore/Wire/DrawingSamples.h"
#include "tests/OrviCore/Wire/Hex.h"
#include "tests/OrviCore/Wire/RevisionOracle.h"

#include <gtest/gtest.h>

using namespace orvi;

namespace {

void setPoint(oracle::Point* out, const NormalizedPoint& point) {
    out->set_x(point.x);
    out->set_y(point.y);
    if (point.pressure) {
        out->set_pressure(*point.pressure);
    }
    if (point.timeOffsetMillis) {
        out->set_time_offset_millis(*point.timeOffsetMillis);
    }
}

// The delta for the marks, built with Google's generated setters straight from the field tables.
oracle::RevisionDelta oracleDelta(CanvasAspectRatio canvas, const std::vector<Mark>& marks) {
    oracle::RevisionDelta delta;
    delta.set_format_version(RevisionCodec::formatVersion(marks));
    delta.mutable_canvas()->set_width(static_cast<uint32_t>(canvas.width));
    delta.mutable_canvas()->set_height(static_cast<uint32_t>(canvas.height));
    std::vector<BrushRecipe> recipes;
    uint32_t part = 0;
    for (const Mark& mark : marks) {
        if (const Stroke* stroke = mark.ink()) {
            if (stroke->tool == DrawingTool::eraser) {
                continue;
            }
            auto* out = delta.add_operations()->mutable_stroke();
            out->set_stroke_id(stroke->strokeID);
            out->set_author_user_id(stroke->authorUserID);
            out->set_author_device_id(stroke->authorDeviceID);
            out->set_tool(static_cast<oracle::Tool>(revisionNumber(stroke->tool)));
            out->set_color_argb(stroke->colorARGB);
            out->set_width(stroke->width);
            for (const auto& point : stroke->points) {
                setPoint(out->add_points(), point);
            }
            out->set_brush_version(stroke->brushVersion);
            for (const uint32_t colour : stroke->glitterColors) {
                out->add_glitter_colors_argb(colour);
            }
            if (stroke->brushRecipe) {
                auto found = std::find(recipes.begin(), recipes.end(), *stroke->brushRecipe);
                if (found == recipes.end()) {
                    recipes.push_back(*stroke->brushRecipe);
                    delta.add_brush_recipes_json(stroke->brushRecipe->json());
                    found = recipes.end() - 1;
                }
                out->set_brush_recipe_index(static_cast<uint32_t>(found - recipes.begin()) + 1);
            }
        } else if (const Sticker* sticker = mark.image()) {
            if (sticker->shape) {
                auto* out = delta.add_operations()->mutable_shape();
                out->set_shape_id(sticker->stickerID);
                out->set_author_user_id(sticker->authorUserID);
                out->set_author_device_id(sticker->authorDeviceID);
                out->set_kind(static_cast<oracle::ShapeKind>(wire(sticker->shape->kind)));
                out->set_color_argb(sticker->shape->argb);
                out->set_stroke_width(sticker->shape->strokeWidth);
                out->set_corner(sticker->shape->corner);
                setPoint(out->mutable_center(), sticker->center);
                out->set_width(sticker->width);
                out->set_rotation_degrees(sticker->rotationDegrees);
                out->set_aspect_ratio(sticker->aspectRatio);
            } else if (sticker->text) {
                auto* out = delta.add_operations()->mutable_text();
                out->set_text_id(sticker->stickerID);
                out->set_author_user_id(sticker->authorUserID);
                out->set_author_device_id(sticker->authorDeviceID);
                out->set_text(sticker->text->text);
                out->set_font(static_cast<oracle::TextFont>(sticker->text->font));
                out->set_text_argb(sticker->text->textARGB);
                if (sticker->text->backgroundARGB) {
                    out->set_background_argb(*sticker->text->backgroundARGB);
                }
                setPoint(out->mutable_center(), sticker->center);
                out->set_width(sticker->width);
                out->set_rotation_degrees(sticker->rotationDegrees);
                out->set_aspect_ratio(sticker->aspectRatio);
            } else {
                auto* out = delta.add_operations()->mutable_image();
                out->set_image_id(sticker->stickerID);
                out->set_author_user_id(sticker->authorUserID);
                out->set_author_device_id(sticker->authorDeviceID);
                out->set_part_index(part++);
                setPoint(out->mutable_center(), sticker->center);
                out->set_width(sticker->width);
                out->set_rotation_degrees(sticker->rotationDegrees);
                out->set_aspect_ratio(sticker->aspectRatio);
                if (sticker->frame) {
                    auto* frame = out->mutable_frame();
                    if (sticker->frame->argb) {
                        frame->set_argb(*sticker->frame->argb);
                    }
                    frame->set_width(sticker->frame->width);
                    frame->set_corner(sticker->frame->corner);
                    frame->set_style(static_cast<oracle::FrameStyle>(sticker->frame->style));
                }
            }
        } else if (const Fill* fill = mark.fill()) {
            auto* out = delta.add_operations()->mutable_fill();
            out->set_fill_id(fill->fillID);
            out->set_author_user_id(fill->authorUserID);
            out->set_author_device_id(fill->authorDeviceID);
            out->set_grid_width(static_cast<uint32_t>(fill->gridWidth));
            out->set_grid_height(static_cast<uint32_t>(fill->gridHeight));
            out->set_algorithm_version(fill->algorithmVersion);
            out->set_color_argb(fill->colorARGB);
            const auto contours =
                FillContours::encode(fill->packedMask, fill->gridWidth, fill->gridHeight, true);
            if (contours &&
                FillContours::decode(*contours, fill->gridWidth, fill->gridHeight) == fill->packedMask) {
                out->set_contour_deltas(RevisionWire::oracleBytes(*contours));
            } else {
                out->set_packed_mask(RevisionWire::oracleBytes(fill->packedMask));
            }
        } else if (const StyleEdit* edit = mark.restyle()) {
            auto* out = delta.add_operations()->mutable_style();
            out->set_edit_id(edit->editID);
            out->set_author_user_id(edit->authorUserID);
            out->set_author_device_id(edit->authorDeviceID);
            out->set_target_id(edit->targetID);
            out->set_color_argb(edit->colorARGB);
        }
    }
    return delta;
}

} // namespace

// Generated drawings of every mark kind: Google's library reads our deltas and writes the same
// bytes from the same content, and our decoder reads what it writes.
TEST(RevisionCodecOracle, AgreesBothWaysOnGeneratedDrawings) {
    for (const CanvasAspectRatio canvas : {CanvasAspectRatio{1, 1536}, CanvasAspectRatio{1536, 1}}) {
        for (uint32_t seed = 0; seed < 8; ++seed) {
            std::vector<Mark> marks = samples::everyKind(canvas, seed);
            marks.push_back(Mark::ink(samples::stroke("eraser", DrawingTool::eraser)));
            const std::vector<uint8_t> ours = RevisionCodec::encode(canvas, marks);

            oracle::RevisionDelta parsed;
            ASSERT_TRUE(parsed.ParseFromString(RevisionWire::oracleBytes(ours)));
            const std::string theirs = oracleDelta(canvas, marks).SerializeAsString();
            EXPECT_EQ(toHex(RevisionWire::ourBytes(theirs)), toHex(ours));
            EXPECT_EQ(parsed.SerializeAsString(), theirs);

            const auto decoded = RevisionCodec::decode(RevisionWire::ourBytes(theirs));
            ASSERT_TRUE(decoded.has_value()) << decoded.error().description();
            EXPECT_EQ(decoded->marks, samples::asReceived(marks));
        }
    }
}
