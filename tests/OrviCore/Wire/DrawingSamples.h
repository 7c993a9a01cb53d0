#pragma once

// Marks of every kind for codec tests and benches, built through the model's checking constructors.

#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Fill/FillRaster.h"
#include "OrviCore/Wire/RevisionCodec.h"

#include <random>
#include <string>

namespace orvi::samples {

inline Stroke stroke(std::string id, DrawingTool tool = DrawingTool::pen, size_t pointCount = 3,
                     uint32_t brushVersion = 1, std::optional<BrushRecipe> recipe = std::nullopt,
                     std::vector<uint32_t> glitter = {}, uint32_t colour = 0xFF112233) {
    std::vector<NormalizedPoint> points;
    for (size_t i = 0; i < pointCount; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(pointCount);
        points.push_back({t, 1 - t * t, i % 2 == 0 ? std::optional(t) : std::nullopt,
                          i % 3 == 0 ? std::optional(static_cast<uint32_t>(i * 16)) : std::nullopt});
    }
    return *Stroke::make(std::move(id), "user-1", "device-1", tool, colour, 0.01f, std::move(points),
                         brushVersion, std::move(glitter), std::move(recipe));
}

inline BrushRecipe recipe(std::string id, DrawingTool tool = DrawingTool::pen, uint32_t baseVersion = 1) {
    std::string base(rawValue(tool));
    for (char& c : base) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return *BrushRecipe::make(std::move(id), 3, std::move(base), baseVersion, {});
}

inline Sticker picture(std::string id, std::optional<ImageFrame> frame = std::nullopt) {
    return *Sticker::make(std::move(id), "user-1", "device-1", "photo-" + id, {0.5f, 0.25f, {}, {}}, 0.4f,
                          15.0f, 1.5f, std::nullopt, frame, std::nullopt);
}

inline Sticker text(std::string id, std::string words = "hello") {
    return *Sticker::make(
        std::move(id), "user-1", "device-1", "", {0.25f, 0.75f, {}, {}}, 0.3f, -10.0f, 3.0f,
        WrittenText(std::move(words), RevisionWire::TextFont::serif, 0xFF000000, 0x00FFFFFFu), std::nullopt,
        std::nullopt);
}

inline Sticker shape(std::string id, ShapeKind kind = ShapeKind::ellipse) {
    return *Sticker::make(std::move(id), "user-1", "device-1", "", {0.6f, 0.4f, {}, {}}, 0.2f, 45.0f, 1.0f,
                          std::nullopt, std::nullopt, PlacedShape::make(kind, 0xFF00FF00, 0.05f, 0.5f));
}

// A fill over the canvas's grid: a solid block, or noise that contours cannot write smaller.
inline Fill fill(std::string id, CanvasAspectRatio canvas, bool noisy = false,
                 uint32_t algorithmVersion = Fill::bordered) {
    const auto grid = FillRaster::size(canvas);
    std::vector<bool> cells(static_cast<size_t>(grid.width * grid.height), false);
    std::mt19937 rng(7);
    for (int64_t y = 0; y < grid.height; ++y) {
        for (int64_t x = 0; x < grid.width; ++x) {
            const bool inBlock =
                x >= grid.width / 4 && x < grid.width / 2 && y >= grid.height / 3 && y < 2 * grid.height / 3;
            cells[static_cast<size_t>(x + y * grid.width)] = noisy ? rng() % 2 == 0 : inBlock;
        }
    }
    cells[0] = true;
    return *Fill::make(std::move(id), "user-1", "device-1", grid.width, grid.height, algorithmVersion,
                       0xFF0000FF, Fill::packed(cells));
}

inline StyleEdit restyle(std::string id, std::string target) {
    return *StyleEdit::make(std::move(id), "user-2", "device-2", std::move(target), 0xFFABCDEF);
}

// One mark of each kind and variant, in a shuffled order for a given seed.
inline std::vector<Mark> everyKind(CanvasAspectRatio canvas, uint32_t seed) {
    std::vector<Mark> marks{
        Mark::ink(stroke("s-pen")),
        Mark::ink(stroke("s-long", DrawingTool::marker, 64)),
        Mark::ink(stroke("s-glitter", DrawingTool::glitter, 5, 2, std::nullopt, {0xFF112233, 0xFFFFFFFF})),
        Mark::ink(
            stroke("s-recipe", DrawingTool::pencil, 4, 2, recipe("soft.pencil", DrawingTool::pencil, 2))),
        Mark::ink(
            stroke("s-recipe-2", DrawingTool::pencil, 2, 2, recipe("soft.pencil", DrawingTool::pencil, 2))),
        Mark::image(picture("p-plain")),
        Mark::image(picture("p-framed", ImageFrame::of(0xFFFFFFFFu, 0.1f, 0.2f, 1))),
        Mark::image(text("t-1", "caf\u00E9 \U0001F600")),
        Mark::image(shape("h-1", ShapeKind::hexagon)),
        Mark::fill(fill("f-block", canvas)),
        Mark::fill(fill("f-noise", canvas, true, Fill::paintOver)),
        Mark::restyle(restyle("e-1", "s-pen")),
    };
    std::shuffle(marks.begin(), marks.end(), std::mt19937(seed));
    return marks;
}

// The marks as a reader of their delta gets them back: erasers left out, pictures named by their
// part, shapes without text.
inline std::vector<Mark> asReceived(const std::vector<Mark>& marks) {
    std::vector<Mark> received;
    uint32_t part = 0;
    for (const Mark& mark : marks) {
        if (mark.ink() && mark.ink()->tool == DrawingTool::eraser) {
            continue;
        }
        if (const Sticker* sticker = mark.image()) {
            Sticker copy = *sticker;
            if (copy.shape) {
                copy.text.reset();
            } else if (!copy.text) {
                copy.imageID = RevisionCodec::stickerImageID(part++);
            }
            received.push_back(Mark::image(copy));
        } else {
            received.push_back(mark);
        }
    }
    return received;
}

} // namespace orvi::samples
