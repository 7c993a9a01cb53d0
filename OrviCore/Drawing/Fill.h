#pragma once

#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Drawing/NormalizedPoint.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvi {

// One flood fill: a bit mask over a grid laid on the canvas. Cell (column c, row r) is index
// c + gridWidth * r; its bit is bit 7 - index % 8 of byte index / 8 (the first cell of a byte is its
// most significant bit), and a set bit means painted.
struct Fill {
    static constexpr int64_t maxDimension = 1536;
    static constexpr int64_t maxCells = maxDimension * maxDimension;
    static constexpr uint32_t bordered = 1;
    static constexpr uint32_t paintOver = 2;

    std::string fillID;
    std::string authorUserID;
    std::string authorDeviceID;
    int64_t gridWidth = 1;
    int64_t gridHeight = 1;
    uint32_t algorithmVersion = bordered;
    uint32_t colorARGB = 0;
    std::vector<uint8_t> packedMask; // exactly (gridWidth * gridHeight + 7) / 8 bytes

    // None unless both sides are 1...1536, the algorithm is a supported version and the mask has
    // exactly the grid's byte count.
    static std::optional<Fill> make(std::string fillID, std::string authorUserID, std::string authorDeviceID,
                                    int64_t gridWidth, int64_t gridHeight, uint32_t algorithmVersion,
                                    uint32_t colorARGB, std::vector<uint8_t> packedMask);

    static bool supportsAlgorithmVersion(uint32_t version) {
        return version >= bordered && version <= paintOver;
    }
    // The mask bytes of one Boolean per cell, in cell order.
    static std::vector<uint8_t> packed(const std::vector<bool>& cells);
    // The same from one byte per cell, non-zero meaning painted.
    static std::vector<uint8_t> packed(std::span<const uint8_t> cells);

    bool paintsOver() const { return algorithmVersion == paintOver; }
    Fill withColor(uint32_t argb) const;

    // The cell's bit; false outside the grid.
    bool covers(int64_t cell) const;
    // The bit of the cell under a valid point; a point off the canvas tests the nearest edge cell.
    bool covers(const NormalizedPoint& point) const;
    int64_t coveredCells() const;
    // Whether a painted cell lies within `radius` of the point, in canvas-width units.
    bool touches(const NormalizedPoint& point, float radius, CanvasAspectRatio canvas) const;

    friend bool operator==(const Fill&, const Fill&) = default;
};

} // namespace orvi
