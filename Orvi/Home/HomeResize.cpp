#include "Orvi/Home/HomeResize.h"

#include <algorithm>
#include <cmath>

namespace orvi::homeResize {

GridSpan span(const TilePlacement& placement) {
    return {placement.column, placement.row, placement.size};
}

GridSpan dragged(const HomeGrid& grid, const TilePlacement& origin, int handle, QPointF translation) {
    const bool right = isRight(handle);
    const bool bottom = isBottom(handle);
    const auto frame = grid.frame(origin.column, origin.row, origin.size);
    const double cornerX = (right ? frame.right() : frame.left()) + translation.x();
    const double cornerY = (bottom ? frame.bottom() : frame.top()) + translation.y();
    // The grid lines of the edges that stay.
    const int64_t fixedColumn = right ? origin.column : origin.column + tileSize::columns(origin.size);
    const int64_t fixedRow = bottom ? origin.row : origin.row + tileSize::rows(origin.size);
    const auto start = grid.origin();
    const auto line = [](double offset, double step) {
        return static_cast<int64_t>(std::round((offset + HomeGrid::gap / 2) / (step + HomeGrid::gap)));
    };
    const int64_t columns = std::abs(line(cornerX - start.x(), grid.cellWidth()) - fixedColumn);
    const int64_t rows = std::abs(line(cornerY - start.y(), grid.cellHeight()) - fixedRow);

    TileSize size = TileSize::twoByTwo;
    if (rows <= 1 && columns <= 1) {
        size = TileSize::oneByOne;
    } else if (rows >= 3 && columns >= 2) {
        size = TileSize::fullPage;
    }
    const int64_t column = right ? fixedColumn : fixedColumn - tileSize::columns(size);
    const int64_t row = bottom ? fixedRow : fixedRow - tileSize::rows(size);
    return {std::clamp<int64_t>(column, 0, HomeGrid::highestColumn(size)),
            std::clamp<int64_t>(row, 0, std::max<int64_t>(0, HomeGrid::highestRow(size))), size};
}

std::optional<GridSpan> stepped(const TilePlacement& placement, bool up) {
    const auto at = std::ranges::find(offered, placement.size);
    if (at == offered.end()) {
        return std::nullopt;
    }
    const auto index = (at - offered.begin()) + (up ? 1 : -1);
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(offered.size())) {
        return std::nullopt;
    }
    const TileSize size = offered[static_cast<size_t>(index)];
    return GridSpan{std::min(HomeGrid::highestColumn(size), placement.column),
                    std::min(HomeGrid::highestRow(size), placement.row), size};
}

} // namespace orvi::homeResize
