#pragma once

#include "OrviCore/Home/TileSize.h"
#include "OrviCore/Json/Json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The home screen's layout values. Conversations are named by their identifiers; every map is keyed
// by conversation identifier.
namespace orvi {

template <class T> using ByConversation = std::map<std::string, T>;

// The user fixed a tile to a cell; the newest pin wins a contested cell.
struct TilePin {
    int64_t page = 0;
    int64_t column = 0;
    int64_t row = 0;
    int64_t pinnedAt = 0;
    friend bool operator==(const TilePin&, const TilePin&) = default;
};

// Where a tile was last seen or put.
struct TileSpot {
    int64_t page = 0;
    int64_t column = 0;
    int64_t row = 0;
    friend bool operator==(const TileSpot&, const TileSpot&) = default;
};

// Everything the home screen remembers about its layout. Entries of conversations that are gone stay.
struct HomeLayoutChoices {
    ByConversation<TileSize> sizes; // chosen by the user
    ByConversation<TilePin> pins;
    std::optional<int64_t> partnerSlot; // the partner's position in the home order
    ByConversation<TileSpot> spots;
    ByConversation<TileSize> autoSizes; // given by settling

    json::Value toJson() const;
    static json::Result<HomeLayoutChoices> fromJson(const json::Value& value);

    friend bool operator==(const HomeLayoutChoices&, const HomeLayoutChoices&) = default;
};

// One tile of a settled layout; `size` is always a shown size.
struct TilePlacement {
    std::string id;
    int64_t page = 0;
    int64_t column = 0;
    int64_t row = 0;
    TileSize size = TileSize::oneByOne;
    friend bool operator==(const TilePlacement&, const TilePlacement&) = default;
};

struct HomeSettlement {
    std::vector<TilePlacement> placements; // in the order of the identifiers settled
    ByConversation<TileSpot> spots;
    ByConversation<TileSize> autoSizes;
    friend bool operator==(const HomeSettlement&, const HomeSettlement&) = default;
};

// The identifiers with the partner's conversation moved to its slot (first without one).
std::vector<std::string> homeOrder(std::vector<std::string> ids, const std::optional<std::string>& partnerId,
                                   std::optional<int64_t> partnerSlot);

// UTF-16 code-unit order, a proper prefix first; no normalisation or locale.
bool utf16Precedes(std::string_view a, std::string_view b);

} // namespace orvi
