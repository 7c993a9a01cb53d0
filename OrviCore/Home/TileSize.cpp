#include "OrviCore/Home/TileSize.h"

namespace orvi::tileSize {

namespace {

struct Span {
    int64_t columns;
    int64_t rows;
};

constexpr std::array<Span, 9> spans{
    Span{1, 1}, Span{2, 1}, Span{2, 2}, Span{2, 3}, Span{2, 4},
    Span{1, 2}, Span{1, 3}, Span{1, 4}, Span{2, 3},
};

} // namespace

int64_t columns(TileSize size) {
    return spans[static_cast<size_t>(size)].columns;
}

int64_t rows(TileSize size) {
    return spans[static_cast<size_t>(size)].rows;
}

TileSize shown(TileSize size) {
    if (size == TileSize::fullPage) {
        return TileSize::fullPage;
    }
    return columns(size) == 1 ? TileSize::oneByOne : TileSize::twoByTwo;
}

std::string label(TileSize size) {
    return std::to_string(columns(size)) + "\u00d7" + std::to_string(rows(size));
}

TileSize of(int64_t columns, int64_t rows) {
    if (columns < 2) {
        return rows < 2 ? TileSize::oneByOne : TileSize::twoByTwo;
    }
    return rows <= 2 ? TileSize::twoByTwo : TileSize::fullPage;
}

} // namespace orvi::tileSize
