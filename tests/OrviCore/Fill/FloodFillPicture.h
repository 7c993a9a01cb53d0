#pragma once

#include "OrviCore/Fill/FloodFill.h"

#include <cstdint>
#include <string>
#include <vector>

// A small raster drawn as text, with the mask a flood should give written into it:
// '#' ink, '+' anti-aliased ink fringe, '.' paper; 'o' paper and '%' fringe that the flood takes;
// 'S' the seed (paper, taken).
struct FloodPicture {
    int64_t width = 0;
    int64_t height = 0;
    int64_t seedX = -1;
    int64_t seedY = -1;
    std::vector<uint32_t> pixels;
    orvi::FloodFill::Mask ink;
    orvi::FloodFill::Mask fringe;
    orvi::FloodFill::Mask expected;

    static constexpr uint32_t paper = 0xFFFFFFFF;
    static constexpr uint32_t black = 0xFF000000;
    static constexpr uint32_t grey = 0xFF808080;

    explicit FloodPicture(const std::vector<std::string>& rows)
        : width(static_cast<int64_t>(rows.at(0).size())), height(static_cast<int64_t>(rows.size())) {
        for (int64_t y = 0; y < height; ++y) {
            for (int64_t x = 0; x < width; ++x) {
                const char c = rows[y].at(x);
                const bool isInk = c == '#';
                const bool isFringe = c == '+' || c == '%';
                pixels.push_back(isInk ? black : isFringe ? grey : paper);
                ink.push_back(isInk);
                fringe.push_back(isFringe);
                expected.push_back(c == 'o' || c == '%' || c == 'S');
                if (c == 'S') {
                    seedX = x;
                    seedY = y;
                }
            }
        }
    }

    // The picture again with `mask` in place of the expected mask, for readable failures.
    std::string draw(const orvi::FloodFill::Mask& mask) const {
        std::string text = "\n";
        for (int64_t i = 0; i < width * height; ++i) {
            const bool taken = i < static_cast<int64_t>(mask.size()) && mask[i];
            text += ink[i] ? (taken ? '!' : '#') : fringe[i] ? (taken ? '%' : '+') : (taken ? 'o' : '.');
            if ((i + 1) % width == 0) {
                text += '\n';
            }
        }
        return text;
    }
};
