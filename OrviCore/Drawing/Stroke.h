#pragma once

#include "OrviCore/Drawing/BrushRecipe.h"
#include "OrviCore/Drawing/DrawingTool.h"
#include "OrviCore/Drawing/NormalizedPoint.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvi {

// One ink stroke.
struct Stroke {
    std::string strokeID;
    std::string authorUserID;
    std::string authorDeviceID;
    DrawingTool tool = DrawingTool::pen;
    uint32_t colorARGB = 0;
    float width = 0;
    std::vector<NormalizedPoint> points; // in drawing order
    uint32_t brushVersion = 1;           // of the tool's brush definition, at least 1
    std::vector<uint32_t> glitterColors; // the glitter tool's sparkles; empty for every other tool
    std::optional<BrushRecipe> brushRecipe;

    // None unless: a recipe names this tool and version; the width is finite and above 0; the
    // version is not 0; every point is valid; the glitter colours are valid. Stored unchanged.
    static std::optional<Stroke> make(std::string strokeID, std::string authorUserID,
                                      std::string authorDeviceID, DrawingTool tool, uint32_t colorARGB,
                                      float width, std::vector<NormalizedPoint> points, uint32_t brushVersion,
                                      std::vector<uint32_t> glitterColors,
                                      std::optional<BrushRecipe> brushRecipe);

    // Empty is valid. Otherwise: the glitter tool from version 2, 2 to 5 distinct opaque colours,
    // the first of the stroke's own red, green and blue.
    static bool validGlitterColors(DrawingTool tool, uint32_t version, uint32_t argb,
                                   std::span<const uint32_t> colors);

    bool isEmpty() const { return points.empty(); }
    // Neither the eraser nor the fill tool.
    bool isRestylable() const { return tool != DrawingTool::eraser && tool != DrawingTool::fill; }
    // The glitter colours belong to the old colour and go; the recipe stays.
    Stroke withColor(uint32_t argb) const;

    // Within `radius` plus half the width of the polyline, in normalised units.
    bool touches(const NormalizedPoint& point, float radius) const;

    friend bool operator==(const Stroke&, const Stroke&) = default;
};

} // namespace orvi
