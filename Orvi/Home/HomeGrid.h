#pragma once

#include "OrviCore/Home/TileSize.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>

namespace orvi {

// One home page's grid in points: 2 × 3 cells of 3 : 4, 10 points apart, the block centred in `size`.
struct HomeGrid {
    static constexpr double gap = 10;
    static constexpr double cellAspect = 0.75; // width to height

    struct Cell {
        int64_t column = 0;
        int64_t row = 0;
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    QSizeF size;

    double cellWidth() const;
    double cellHeight() const { return cellWidth() / cellAspect; }
    QPointF origin() const;

    // The cell-aligned frame of a tile of `size` whose top-left cell is (column, row); not limited.
    QRectF frame(int64_t column, int64_t row, TileSize tileSize) const;
    // Where the tile is drawn: its frame, but a full page keeps the 3 : 4 shape, centred in it.
    QRectF tileFrame(int64_t column, int64_t row, TileSize tileSize) const;
    // The start cell nearest to `point` taken as a tile's top-left corner, limited to where a tile of
    // `tileSize` fits; a size taller than a page gets row −1.
    Cell cell(QPointF point, TileSize tileSize) const;

    // The last start column and row that keep a tile of `tileSize` on one page.
    static int64_t highestColumn(TileSize tileSize) { return homeColumns - tileSize::columns(tileSize); }
    static int64_t highestRow(TileSize tileSize) { return homeRows - tileSize::rows(tileSize); }

    friend bool operator==(const HomeGrid&, const HomeGrid&) = default;
};

} // namespace orvi
