#pragma once

#include "OrviCore/Fill/FillRaster.h"
#include "OrviCore/Fill/FillRasterMasks.h"
#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include <string>
#include <vector>

// A note laid on a small fill raster, with pixel coordinates for its marks and taps, and the
// results drawn as text: '#' solid wall, '+' soft wall edge, '.' paper; a pixel the result holds is
// '!' on a solid wall, '%' on a soft edge and 'o' elsewhere.
struct FillScene {
    int width = 20;
    int height = 20;
    std::vector<orvi::Mark> marks;

    orvi::NormalizedPoint at(double x, double y) const {
        return {static_cast<float>(x / width), static_cast<float>(y / height), {}, {}};
    }

    // A pen line through pixel positions, `thickness` pixels wide.
    void line(std::string id, std::vector<std::pair<double, double>> points, double thickness = 2,
              uint32_t argb = 0xFF000000, orvi::DrawingTool tool = orvi::DrawingTool::pen) {
        std::vector<orvi::NormalizedPoint> normalised;
        for (const auto& [x, y] : points) {
            normalised.push_back(at(x, y));
        }
        marks.push_back(orvi::Mark::ink(*orvi::fixtures::stroke(
            std::move(id), std::move(normalised), tool, argb, static_cast<float>(thickness / width))));
    }

    orvi::FillRaster::RegionResult tap(double x, double y, uint32_t argb = 0xFFFF0000,
                                       orvi::FillTarget target = orvi::FillTarget::newRegion(),
                                       const orvi::Cancelled& cancelled = orvi::neverCancelled,
                                       float fingerRadius = 0) const {
        orvi::FillRaster::FillRequest request;
        request.aspectRatio = {width, height};
        request.tap = at(x + 0.5, y + 0.5);
        request.colorARGB = argb;
        request.fillID = "new";
        request.authorUserID = "user";
        request.authorDeviceID = "device";
        request.target = std::move(target);
        request.fingerRadius = fingerRadius;
        return orvi::FillRaster::operation(marks, {}, request, {width, height}, cancelled);
    }

    // The created fill's mask over the walls, or what the result was instead.
    std::string draw(const orvi::FillRaster::RegionResult& result) const {
        const orvi::Fill* fill = result.created();
        if (!fill) {
            return result.isUnchanged() ? "unchanged"
                   : result.recolor()   ? "recolor " + *result.recolor()
                                        : "recolorMany";
        }
        const auto walls = orvi::FillRaster::boundaryMasks(marks, width, height);
        std::string text = "version " + std::to_string(fill->algorithmVersion) + "\n";
        for (int i = 0; i < width * height; ++i) {
            const bool taken = fill->covers(i);
            const bool solid = walls && walls->solid[static_cast<size_t>(i)];
            const bool soft = walls && walls->soft[static_cast<size_t>(i)];
            text += solid ? (taken ? '!' : '#') : soft ? (taken ? '%' : '+') : (taken ? 'o' : '.');
            if ((i + 1) % width == 0) {
                text += '\n';
            }
        }
        return text;
    }

    static std::string picture(unsigned version, const std::vector<std::string>& rows) {
        std::string text = "version " + std::to_string(version) + "\n";
        for (const std::string& row : rows) {
            text += row + "\n";
        }
        return text;
    }
};
