#include "Orvi/Home/HomeGrid.h"

#include <algorithm>
#include <cmath>

namespace orvi {

double HomeGrid::cellWidth() const {
    const double heightBound = (size.height() - gap * (homeRows - 1)) / homeRows * cellAspect;
    const double widthBound = (size.width() - gap * (homeColumns - 1)) / homeColumns;
    return std::min(heightBound, widthBound);
}

QPointF HomeGrid::origin() const {
    const double c = cellWidth();
    const double d = cellHeight();
    return {(size.width() - homeColumns * c - gap * (homeColumns - 1)) / 2,
            (size.height() - homeRows * d - gap * (homeRows - 1)) / 2};
}

QRectF HomeGrid::frame(int64_t column, int64_t row, TileSize tileSize) const {
    const double c = cellWidth();
    const double d = cellHeight();
    const auto start = origin();
    const auto columns = static_cast<double>(tileSize::columns(tileSize));
    const auto rows = static_cast<double>(tileSize::rows(tileSize));
    return {start.x() + static_cast<double>(column) * (c + gap),
            start.y() + static_cast<double>(row) * (d + gap), columns * c + (columns - 1) * gap,
            rows * d + (rows - 1) * gap};
}

QRectF HomeGrid::tileFrame(int64_t column, int64_t row, TileSize tileSize) const {
    const auto cells = frame(column, row, tileSize);
    if (tileSize != TileSize::fullPage) {
        return cells;
    }
    const double width = std::min(cells.height() * cellAspect, cells.width());
    QRectF drawn(0, 0, width, width / cellAspect);
    drawn.moveCenter(cells.center());
    return drawn;
}

HomeGrid::Cell HomeGrid::cell(QPointF point, TileSize tileSize) const {
    const auto start = origin();
    // std::round takes halves away from zero.
    const auto column = static_cast<int64_t>(std::round((point.x() - start.x()) / (cellWidth() + gap)));
    const auto row = static_cast<int64_t>(std::round((point.y() - start.y()) / (cellHeight() + gap)));
    return {std::min(highestColumn(tileSize), std::max<int64_t>(column, 0)),
            std::min(highestRow(tileSize), std::max<int64_t>(row, 0))};
}

} // namespace orvi
