#include "OrviCore/Drawing/Fill.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace orvi {

namespace {

int64_t maskBytes(int64_t cells) {
    return (cells + 7) / 8;
}

// A grid coordinate from a float: truncated, then clamped in float so huge values stay defined.
int64_t clampedCell(float position, int64_t count) {
    return static_cast<int64_t>(std::clamp(std::trunc(position), 0.0f, static_cast<float>(count - 1)));
}

// The distance from `position` to the cell interval [cell, cell + 1].
float distanceToCell(float position, int64_t cell) {
    const auto low = static_cast<float>(cell);
    if (position < low) {
        return low - position;
    }
    if (position > low + 1) {
        return position - (low + 1);
    }
    return 0;
}

// The candidate cells [low, high] clipped to the grid; none when the clipped range is empty.
std::optional<std::pair<int64_t, int64_t>> clippedRange(float low, float high, int64_t count) {
    const float first = std::max(low, 0.0f);
    const float last = std::min(high, static_cast<float>(count - 1));
    if (!(first <= last)) {
        return std::nullopt;
    }
    return std::pair{static_cast<int64_t>(first), static_cast<int64_t>(last)};
}

// Whole bytes are gathered eight cells at a time: a fill mask has millions of cells.
template <class Cells> std::vector<uint8_t> packedCells(const Cells& cells) {
    const size_t count = cells.size();
    std::vector<uint8_t> bytes(static_cast<size_t>(maskBytes(static_cast<int64_t>(count))), 0);
    for (size_t byte = 0; byte < count / 8; ++byte) {
        uint8_t bits = 0;
        for (size_t k = 0; k < 8; ++k) {
            bits = static_cast<uint8_t>(bits << 1 | (cells[byte * 8 + k] ? 1 : 0));
        }
        bytes[byte] = bits;
    }
    for (size_t i = count / 8 * 8; i < count; ++i) {
        if (cells[i]) {
            bytes[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
        }
    }
    return bytes;
}

} // namespace

std::optional<Fill> Fill::make(std::string fillID, std::string authorUserID, std::string authorDeviceID,
                               int64_t gridWidth, int64_t gridHeight, uint32_t algorithmVersion,
                               uint32_t colorARGB, std::vector<uint8_t> packedMask) {
    if (gridWidth < 1 || gridWidth > maxDimension || gridHeight < 1 || gridHeight > maxDimension) {
        return std::nullopt;
    }
    if (!supportsAlgorithmVersion(algorithmVersion) ||
        static_cast<int64_t>(packedMask.size()) != maskBytes(gridWidth * gridHeight)) {
        return std::nullopt;
    }
    return Fill{std::move(fillID),
                std::move(authorUserID),
                std::move(authorDeviceID),
                gridWidth,
                gridHeight,
                algorithmVersion,
                colorARGB,
                std::move(packedMask)};
}

std::vector<uint8_t> Fill::packed(const std::vector<bool>& cells) {
    return packedCells(cells);
}

std::vector<uint8_t> Fill::packed(std::span<const uint8_t> cells) {
    return packedCells(cells);
}

Fill Fill::withColor(uint32_t argb) const {
    Fill recoloured = *this;
    recoloured.colorARGB = argb;
    return recoloured;
}

bool Fill::covers(int64_t cell) const {
    if (cell < 0 || cell >= gridWidth * gridHeight) {
        return false;
    }
    const auto byte = static_cast<size_t>(cell / 8);
    return byte < packedMask.size() && (packedMask[byte] & (0x80 >> (cell % 8))) != 0;
}

bool Fill::covers(const NormalizedPoint& point) const {
    if (!point.isValid()) {
        return false;
    }
    const int64_t column = clampedCell(point.x * static_cast<float>(gridWidth), gridWidth);
    const int64_t row = clampedCell(point.y * static_cast<float>(gridHeight), gridHeight);
    return covers(column + gridWidth * row);
}

int64_t Fill::coveredCells() const {
    int64_t count = 0;
    for (const uint8_t byte : packedMask) {
        count += std::popcount(byte);
    }
    return count;
}

bool Fill::touches(const NormalizedPoint& point, float radius, CanvasAspectRatio canvas) const {
    if (!point.isValid() || !std::isfinite(radius) || radius < 0) {
        return false;
    }
    const auto columns = static_cast<float>(gridWidth);
    const auto rows = static_cast<float>(gridHeight);
    const auto canvasWidth = static_cast<float>(canvas.width);
    const auto canvasHeight = static_cast<float>(canvas.height);
    const float cx = point.x * columns;
    const float cy = point.y * rows;
    const float radiusColumns = radius * columns;
    const float radiusRows = radius * canvasWidth / canvasHeight * rows;
    const auto columnRange =
        clippedRange(std::floor(cx - radiusColumns - 1), std::ceil(cx + radiusColumns), gridWidth);
    const auto rowRange =
        clippedRange(std::floor(cy - radiusRows - 1), std::ceil(cy + radiusRows), gridHeight);
    if (!columnRange || !rowRange) {
        return false;
    }
    const float radiusSquared = radius * radius;
    for (int64_t row = rowRange->first; row <= rowRange->second; ++row) {
        const float gy = distanceToCell(cy, row) / rows * canvasHeight / canvasWidth;
        for (int64_t column = columnRange->first; column <= columnRange->second; ++column) {
            if (!covers(column + gridWidth * row)) {
                continue;
            }
            const float gx = distanceToCell(cx, column) / columns;
            if (radiusSquared >= gx * gx + gy * gy) {
                return true;
            }
        }
    }
    return false;
}

} // namespace orvi
