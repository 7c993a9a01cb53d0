#include "OrviCore/Codecs/GifQuantiser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace orvi::GifQuantiser {

namespace {

constexpr size_t cellCount = 1u << 15;

// Calls `visit(index, rgb)` for the pixels in order, the colour as 0xRRGGBB, until it returns false.
template <typename Visit> void eachPixel(const PixelSurface& image, Visit&& visit) {
    const std::span<const uint8_t> bytes = image.bytes();
    const size_t width = static_cast<size_t>(image.width());
    const size_t stride = static_cast<size_t>(image.stride());
    size_t index = 0;
    for (size_t y = 0; y < static_cast<size_t>(image.height()); ++y) {
        const uint8_t* row = bytes.data() + y * stride;
        for (size_t x = 0; x < width; ++x, ++index) {
            uint32_t word;
            std::memcpy(&word, row + x * 4, 4);
            if (!visit(index, word & 0xFFFFFFu)) {
                return;
            }
        }
    }
}

// The picture's own colours when there are few enough; none as soon as there are more.
std::optional<IndexedImage> exactColours(const PixelSurface& image) {
    // Open addressing over a table four times the palette: slots hold rgb + 1, 0 is empty.
    constexpr size_t slots = 1024;
    std::array<uint32_t, slots> keys{};
    std::array<uint8_t, slots> slotIndex{};
    IndexedImage result;
    result.indices.resize(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()));
    uint32_t lastColour = 0xFFFFFFFFu;
    uint8_t lastIndex = 0;
    bool overflow = false;
    eachPixel(image, [&](size_t index, uint32_t colour) {
        if (colour != lastColour) {
            size_t slot = (colour * 2654435761u) >> 22;
            while (keys[slot] != 0 && keys[slot] != colour + 1) {
                slot = (slot + 1) & (slots - 1);
            }
            if (keys[slot] == 0) {
                if (result.palette.size() == maxColours) {
                    overflow = true;
                    return false;
                }
                keys[slot] = colour + 1;
                slotIndex[slot] = static_cast<uint8_t>(result.palette.size());
                result.palette.push_back(colour);
            }
            lastColour = colour;
            lastIndex = slotIndex[slot];
        }
        result.indices[index] = lastIndex;
        return true;
    });
    if (overflow) {
        return std::nullopt;
    }
    return result;
}

struct Cell {
    uint16_t key; // 5 bits each of red, green, blue
    uint32_t count;
};

int channel(uint16_t key, int axis) {
    return (key >> (10 - 5 * axis)) & 31;
}

// A run of cells in the cell list and the span of their 5-bit channels.
struct Box {
    size_t begin;
    size_t end;
    uint64_t count;
    std::array<int, 3> low;
    std::array<int, 3> high;

    int longestAxis() const {
        int axis = 0;
        for (int a = 1; a < 3; ++a) {
            if (high[a] - low[a] > high[axis] - low[axis]) {
                axis = a;
            }
        }
        return axis;
    }
    int length() const { return high[longestAxis()] - low[longestAxis()]; }
};

Box boxOver(const std::vector<Cell>& cells, size_t begin, size_t end) {
    Box box{begin, end, 0, {31, 31, 31}, {0, 0, 0}};
    for (size_t i = begin; i < end; ++i) {
        box.count += cells[i].count;
        for (int a = 0; a < 3; ++a) {
            box.low[a] = std::min(box.low[a], channel(cells[i].key, a));
            box.high[a] = std::max(box.high[a], channel(cells[i].key, a));
        }
    }
    return box;
}

// Splits the box along its longest side where half its pixels lie on each side.
std::pair<Box, Box> split(std::vector<Cell>& cells, const Box& box) {
    const int axis = box.longestAxis();
    std::array<uint64_t, 32> perValue{};
    for (size_t i = box.begin; i < box.end; ++i) {
        perValue[static_cast<size_t>(channel(cells[i].key, axis))] += cells[i].count;
    }
    // The first value that starts the upper half: above the low end, so both halves hold cells.
    int cut = box.low[axis] + 1;
    uint64_t below = perValue[static_cast<size_t>(box.low[axis])];
    while (cut < box.high[axis] && below * 2 < box.count) {
        below += perValue[static_cast<size_t>(cut)];
        ++cut;
    }
    const auto middle = std::partition(cells.begin() + static_cast<ptrdiff_t>(box.begin),
                                       cells.begin() + static_cast<ptrdiff_t>(box.end),
                                       [&](const Cell& cell) { return channel(cell.key, axis) < cut; });
    const size_t at = static_cast<size_t>(middle - cells.begin());
    return {boxOver(cells, box.begin, at), boxOver(cells, at, box.end)};
}

IndexedImage medianCut(const PixelSurface& image) {
    struct Sums {
        uint32_t count = 0;
        uint32_t red = 0;
        uint32_t green = 0;
        uint32_t blue = 0;
    };
    std::vector<Sums> sums(cellCount);
    IndexedImage result;
    result.indices.resize(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()));
    std::vector<uint16_t> keys(result.indices.size());
    eachPixel(image, [&](size_t index, uint32_t rgb) {
        const uint32_t red = rgb >> 16;
        const uint32_t green = (rgb >> 8) & 0xFF;
        const uint32_t blue = rgb & 0xFF;
        const uint16_t key = static_cast<uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
        keys[index] = key;
        Sums& cell = sums[key];
        ++cell.count;
        cell.red += red;
        cell.green += green;
        cell.blue += blue;
        return true;
    });
    std::vector<Cell> cells;
    for (size_t key = 0; key < cellCount; ++key) {
        if (sums[key].count > 0) {
            cells.push_back({static_cast<uint16_t>(key), sums[key].count});
        }
    }
    std::vector<Box> boxes{boxOver(cells, 0, cells.size())};
    while (boxes.size() < maxColours) {
        // The box whose pixels spread widest: its pixel count times its longest side.
        auto widest = boxes.end();
        uint64_t widestScore = 0;
        for (auto box = boxes.begin(); box != boxes.end(); ++box) {
            const uint64_t score = box->count * static_cast<uint64_t>(box->length());
            if (score > widestScore) {
                widest = box;
                widestScore = score;
            }
        }
        if (widest == boxes.end()) {
            break;
        }
        auto [lower, upper] = split(cells, *widest);
        *widest = lower;
        boxes.push_back(upper);
    }
    std::vector<uint8_t> boxOfCell(cellCount, 0);
    for (size_t b = 0; b < boxes.size(); ++b) {
        uint64_t red = 0, green = 0, blue = 0;
        for (size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
            const Sums& cell = sums[cells[i].key];
            red += cell.red;
            green += cell.green;
            blue += cell.blue;
            boxOfCell[cells[i].key] = static_cast<uint8_t>(b);
        }
        const uint64_t count = boxes[b].count;
        const auto mean = [count](uint64_t sum) { return static_cast<uint32_t>((sum + count / 2) / count); };
        result.palette.push_back(mean(red) << 16 | mean(green) << 8 | mean(blue));
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        result.indices[i] = boxOfCell[keys[i]];
    }
    return result;
}

} // namespace

IndexedImage quantise(const PixelSurface& image) {
    if (std::optional<IndexedImage> exact = exactColours(image)) {
        return std::move(*exact);
    }
    return medianCut(image);
}

} // namespace orvi::GifQuantiser
