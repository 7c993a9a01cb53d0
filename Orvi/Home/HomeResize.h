#pragma once

#include "Orvi/Home/HomeGrid.h"
#include "OrviCore/Home/HomeLayout.h"

#include <QPointF>

#include <array>
#include <cstdint>
#include <optional>

namespace orvi {

// A place and size chosen while a tile is resized.
struct GridSpan {
    int64_t column = 0;
    int64_t row = 0;
    TileSize size = TileSize::oneByOne;
    friend bool operator==(const GridSpan&, const GridSpan&) = default;
};

// Resizing a tile on its page by one of the four corner handles, or by an assistive technology's
// steps; either way the tile takes one of the three offered sizes.
namespace homeResize {

inline constexpr std::array<TileSize, 3> offered{TileSize::oneByOne, TileSize::twoByTwo, TileSize::fullPage};

// The corner handles: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
inline bool isRight(int handle) {
    return handle % 2 == 1;
}
inline bool isBottom(int handle) {
    return handle >= 2;
}

GridSpan span(const TilePlacement& placement);
// The span a tile standing at `origin` takes when `handle` is dragged by `translation`: the corner
// snaps to the nearest grid line and the opposite edges stay where they are.
GridSpan dragged(const HomeGrid& grid, const TilePlacement& origin, int handle, QPointF translation);
// The next offered size up or down, kept on the page; none past either end or for a size not offered.
std::optional<GridSpan> stepped(const TilePlacement& placement, bool up);

} // namespace homeResize

} // namespace orvi
