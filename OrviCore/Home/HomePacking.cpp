#include "OrviCore/Home/HomePacking.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <limits>
#include <set>

namespace orvi {

namespace {

struct Footprint {
    int64_t columns;
    int64_t rows;
};

Footprint footprintOf(TileSize shown) {
    return {tileSize::columns(shown), tileSize::rows(shown)};
}

// Which cells of which pages are taken; a page never marked is all free.
class Occupancy {
  public:
    bool fits(int64_t page, int64_t column, int64_t row, Footprint footprint) const {
        if (column < 0 || row < 0 || column + footprint.columns > homeColumns ||
            row + footprint.rows > homeRows) {
            return false;
        }
        const auto found = pages_.find(page);
        if (found == pages_.end()) {
            return true;
        }
        for (int64_t r = row; r < row + footprint.rows; ++r) {
            for (int64_t c = column; c < column + footprint.columns; ++c) {
                if (found->second[static_cast<size_t>(r * homeColumns + c)]) {
                    return false;
                }
            }
        }
        return true;
    }

    bool hasPage(int64_t page) const { return pages_.contains(page); }

    void mark(int64_t page, int64_t column, int64_t row, Footprint footprint) {
        auto& cells = pages_[page];
        for (int64_t r = row; r < row + footprint.rows; ++r) {
            for (int64_t c = column; c < column + footprint.columns; ++c) {
                cells[static_cast<size_t>(r * homeColumns + c)] = true;
            }
        }
    }

  private:
    std::map<int64_t, std::array<bool, homeColumns * homeRows>> pages_;
};

class Packing {
  public:
    Packing(const ByConversation<TileSize>& sizes, size_t tileCount) : sizes_(sizes), tileCount_(tileCount) {}

    bool isPlaced(const std::string& id) const { return placed_.contains(id); }

    // At the requested cell, or the nearest free one on that page, or on a later page.
    void placeNear(const std::string& id, int64_t page, int64_t column, int64_t row) {
        const TileSize shown = shownSize(id);
        const Footprint footprint = footprintOf(shown);
        // Every page passed over holds another tile, so the search never runs past the last page.
        int64_t p = std::clamp<int64_t>(
            page, 0, std::numeric_limits<int64_t>::max() - static_cast<int64_t>(tileCount_));
        const int64_t wantedColumn = footprint.columns == 1 && column > 0 ? 1 : 0;
        const int64_t wantedRow = std::clamp<int64_t>(row, 0, homeRows - footprint.rows);
        for (;; ++p) {
            if (!occupancy_.hasPage(p) || occupancy_.fits(p, wantedColumn, wantedRow, footprint)) {
                place(id, shown, p, wantedColumn, wantedRow);
                return;
            }
            std::optional<std::pair<int64_t, int64_t>> best;
            int64_t bestCost = 0;
            for (int64_t r = 0; r <= homeRows - footprint.rows; ++r) {
                for (int64_t c = 0; c <= homeColumns - footprint.columns; ++c) {
                    const int64_t cost =
                        (c - wantedColumn) * (c - wantedColumn) + (r - wantedRow) * (r - wantedRow);
                    if (occupancy_.fits(p, c, r, footprint) && (!best || cost < bestCost)) {
                        best = {c, r};
                        bestCost = cost;
                    }
                }
            }
            if (best) {
                place(id, shown, p, best->first, best->second);
                return;
            }
        }
    }

    // From the cursor on, in reading order; the cursor only moves forward.
    void flow(const std::string& id) {
        const TileSize shown = shownSize(id);
        const Footprint footprint = footprintOf(shown);
        while (true) {
            if (cell_ == homeColumns * homeRows) {
                ++page_;
                cell_ = 0;
                continue;
            }
            const int64_t column = cell_ % homeColumns;
            const int64_t row = cell_ / homeColumns;
            ++cell_;
            if (occupancy_.fits(page_, column, row, footprint)) {
                place(id, shown, page_, column, row);
                return;
            }
        }
    }

    // Placements in list order, pages renumbered 0, 1, 2 … without gaps.
    std::vector<TilePlacement> result(const std::vector<std::string>& ids) const {
        std::set<int64_t> pages;
        for (const auto& [id, placement] : placed_) {
            pages.insert(placement.page);
        }
        std::vector<TilePlacement> placements;
        for (const auto& id : ids) {
            TilePlacement placement = placed_.at(id);
            placement.page = std::distance(pages.begin(), pages.find(placement.page));
            placements.push_back(std::move(placement));
        }
        return placements;
    }

  private:
    TileSize shownSize(const std::string& id) const {
        const auto found = sizes_.find(id);
        return found == sizes_.end() ? TileSize::oneByOne : tileSize::shown(found->second);
    }

    void place(const std::string& id, TileSize shown, int64_t page, int64_t column, int64_t row) {
        occupancy_.mark(page, column, row, footprintOf(shown));
        placed_.emplace(id, TilePlacement{id, page, column, row, shown});
    }

    const ByConversation<TileSize>& sizes_;
    size_t tileCount_;
    Occupancy occupancy_;
    ByConversation<TilePlacement> placed_;
    int64_t page_ = 0;
    int64_t cell_ = 0;
};

bool inList(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

template <class T> const T* entry(const ByConversation<T>& map, const std::string& id) {
    const auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}

// Page, then row, then column.
bool readsBefore(const TileSpot& a, const TileSpot& b) {
    return std::tie(a.page, a.row, a.column) < std::tie(b.page, b.row, b.column);
}

// The canonically composed form, whose UTF-8 bytes sort in code-point order.
std::string composed(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return text;
    }
    const icu::UnicodeString normalised = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status)) {
        return text;
    }
    std::string bytes;
    normalised.toUTF8String(bytes);
    return bytes;
}

// The two tiles of a home of one or two, in the order they take the big and the small cell.
std::vector<std::string> smallHomeOrder(const std::vector<std::string>& ids,
                                        const ByConversation<TileSpot>& spots) {
    std::vector<size_t> order(ids.size());
    for (size_t index = 0; index < ids.size(); ++index) {
        order[index] = index;
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const TileSpot* spotA = entry(spots, ids[a]);
        const TileSpot* spotB = entry(spots, ids[b]);
        if (spotA && spotB && *spotA != *spotB) {
            return readsBefore(*spotA, *spotB);
        }
        if ((spotA == nullptr) != (spotB == nullptr)) {
            return spotA != nullptr;
        }
        return a > b;
    });
    std::vector<std::string> ordered;
    for (const size_t index : order) {
        ordered.push_back(ids[index]);
    }
    return ordered;
}

} // namespace

std::vector<TilePlacement> packHome(const std::vector<std::string>& ids,
                                    const ByConversation<TileSize>& sizes,
                                    const ByConversation<TilePin>& pins,
                                    const ByConversation<TileSpot>& spots,
                                    const std::optional<std::string>& first) {
    Packing packing(sizes, ids.size());

    std::vector<std::pair<std::string, TilePin>> pinned;
    for (const auto& [id, pin] : pins) {
        if (inList(ids, id)) {
            pinned.emplace_back(id, pin);
        }
    }
    std::sort(pinned.begin(), pinned.end(), [](const auto& a, const auto& b) {
        if (a.second.pinnedAt != b.second.pinnedAt) {
            return a.second.pinnedAt > b.second.pinnedAt;
        }
        return utf16Precedes(a.first, b.first);
    });
    for (const auto& [id, pin] : pinned) {
        packing.placeNear(id, pin.page, pin.column, pin.row);
    }

    std::vector<std::pair<std::string, TileSpot>> spotted;
    for (const auto& [id, spot] : spots) {
        if (inList(ids, id) && !packing.isPlaced(id)) {
            spotted.emplace_back(id, spot);
        }
    }
    std::sort(spotted.begin(), spotted.end(), [&](const auto& a, const auto& b) {
        const bool aFirst = a.first == first;
        const bool bFirst = b.first == first;
        if (aFirst != bFirst) {
            return aFirst;
        }
        if (a.second != b.second) {
            return readsBefore(a.second, b.second);
        }
        return utf16Precedes(a.first, b.first);
    });
    for (const auto& [id, spot] : spotted) {
        packing.placeNear(id, spot.page, spot.column, spot.row);
    }

    for (const auto& id : ids) {
        if (!packing.isPlaced(id)) {
            packing.flow(id);
        }
    }
    return packing.result(ids);
}

HomeSettlement settleHome(const std::vector<std::string>& ids, const HomeLayoutChoices& choices,
                          const std::optional<std::string>& partnerId,
                          const std::optional<std::string>& first) {
    HomeSettlement settlement{{}, choices.spots, choices.autoSizes};
    if (ids.empty()) {
        return settlement;
    }
    auto& spots = settlement.spots;
    auto& autoSizes = settlement.autoSizes;

    const bool chosen = std::any_of(ids.begin(), ids.end(), [&](const std::string& id) {
        return choices.sizes.contains(id) || choices.pins.contains(id);
    });
    if (ids.size() <= 2 && !chosen) {
        // A home of one or two: one big tile at the top, the other small below it.
        const auto ordered = smallHomeOrder(ids, choices.spots);
        autoSizes[ordered[0]] = TileSize::twoByTwo;
        spots[ordered[0]] = TileSpot{0, 0, 0};
        if (ordered.size() > 1) {
            autoSizes[ordered[1]] = TileSize::oneByOne;
            spots[ordered[1]] = TileSpot{0, 0, 2};
        }
    } else {
        const bool fresh = choices.spots.empty() && choices.autoSizes.empty();
        for (const auto& id : ids) {
            if (!choices.sizes.contains(id) && !autoSizes.contains(id)) {
                autoSizes[id] = fresh && id == partnerId ? TileSize::twoByTwo : TileSize::oneByOne;
            }
        }
    }

    ByConversation<TileSize> effective;
    ByConversation<TileSpot> listed;
    for (const auto& id : ids) {
        const TileSize* size = entry(choices.sizes, id);
        if (size == nullptr) {
            size = entry(autoSizes, id);
        }
        effective[id] = size ? tileSize::shown(*size) : TileSize::oneByOne;
        if (const TileSpot* spot = entry(spots, id)) {
            listed[id] = *spot;
        }
    }
    settlement.placements = packHome(ids, effective, choices.pins, listed, first);
    for (const auto& placement : settlement.placements) {
        spots[placement.id] = TileSpot{placement.page, placement.column, placement.row};
    }
    return settlement;
}

ResizedHome resizedHome(const std::vector<std::string>& ids, const HomeLayoutChoices& choices,
                        const std::optional<std::string>& partnerId, const std::string& id, TileSize size,
                        int64_t page, int64_t column, int64_t row, int64_t now) {
    HomeLayoutChoices changed = choices;
    changed.sizes[id] = tileSize::shown(size);
    if (changed.pins.contains(id)) {
        changed.pins[id] = TilePin{page, column, row, now};
    } else {
        changed.spots[id] = TileSpot{page, column, row};
    }
    auto settlement = settleHome(ids, changed, partnerId, id);
    changed.spots = settlement.spots;
    changed.autoSizes = settlement.autoSizes;
    return {std::move(changed), std::move(settlement)};
}

HomeLayoutChoices regridHome(const HomeLayoutChoices& choices) {
    ByConversation<TileSpot> positions = choices.spots;
    for (const auto& [id, pin] : choices.pins) {
        positions[id] = TileSpot{pin.page, pin.column, pin.row};
    }
    struct Position {
        std::string id;
        std::string key;
        TileSpot spot;
    };
    std::vector<Position> ordered;
    for (const auto& [id, spot] : positions) {
        ordered.push_back({id, composed(id), spot});
    }
    std::sort(ordered.begin(), ordered.end(), [](const Position& a, const Position& b) {
        if (a.spot != b.spot) {
            return readsBefore(a.spot, b.spot);
        }
        return a.key < b.key;
    });

    HomeLayoutChoices regridded = choices;
    regridded.spots.clear();
    Occupancy occupancy;
    for (const auto& position : ordered) {
        const TileSize* size = entry(choices.sizes, position.id);
        if (size == nullptr) {
            size = entry(choices.autoSizes, position.id);
        }
        const Footprint footprint = footprintOf(size ? tileSize::shown(*size) : TileSize::oneByOne);
        for (int64_t page = 0; !regridded.spots.contains(position.id); ++page) {
            for (int64_t cell = 0; cell < homeColumns * homeRows; ++cell) {
                const int64_t column = cell % homeColumns;
                const int64_t row = cell / homeColumns;
                if (occupancy.fits(page, column, row, footprint)) {
                    occupancy.mark(page, column, row, footprint);
                    regridded.spots[position.id] = TileSpot{page, column, row};
                    break;
                }
            }
        }
    }
    for (auto& [id, pin] : regridded.pins) {
        const TileSpot& spot = regridded.spots.at(id);
        pin = TilePin{spot.page, spot.column, spot.row, pin.pinnedAt};
    }
    return regridded;
}

} // namespace orvi
