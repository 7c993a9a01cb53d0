#pragma once

#include "OrviCore/Support/RawValues.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvi {

// A page of the home screen is a grid of two columns by three rows.
inline constexpr int64_t homeColumns = 2;
inline constexpr int64_t homeRows = 3;

// The size of a home tile, named columns first. Only three sizes are ever laid out (see `shown`); the
// others stay valid stored choices.
enum class TileSize {
    oneByOne,
    twoByOne,
    twoByTwo,
    twoByThree,
    twoByFour,
    oneByTwo,
    oneByThree,
    oneByFour,
    fullPage
};

template <> struct RawValues<TileSize> {
    static constexpr std::array<std::string_view, 9> values{"ONE_BY_ONE",   "TWO_BY_ONE",  "TWO_BY_TWO",
                                                            "TWO_BY_THREE", "TWO_BY_FOUR", "ONE_BY_TWO",
                                                            "ONE_BY_THREE", "ONE_BY_FOUR", "FULL_PAGE"};
};

namespace tileSize {

int64_t columns(TileSize size);
int64_t rows(TileSize size);
// The size a tile is laid out and drawn with: `oneByOne`, `twoByTwo` or `fullPage`.
TileSize shown(TileSize size);
// "2×4": column span, U+00D7, row span.
std::string label(TileSize size);
// The shown size for a requested span.
TileSize of(int64_t columns, int64_t rows);

} // namespace tileSize

} // namespace orvi
