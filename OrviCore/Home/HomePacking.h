#pragma once

#include "OrviCore/Home/HomeLayout.h"

#include <optional>
#include <string>
#include <vector>

// Turning layout choices and the current conversations into tiles on home pages. None of these
// fails: every identifier given gets a placement.
namespace orvi {

// Pinned tiles first (newest pin first), then tiles with a remembered spot (`first` before the
// rest), then every other tile flowed in list order; empty pages are closed up.
std::vector<TilePlacement> packHome(const std::vector<std::string>& ids,
                                    const ByConversation<TileSize>& sizes,
                                    const ByConversation<TilePin>& pins,
                                    const ByConversation<TileSpot>& spots,
                                    const std::optional<std::string>& first);

// Gives tiles without a size an automatic one, packs, and remembers where every tile landed.
HomeSettlement settleHome(const std::vector<std::string>& ids, const HomeLayoutChoices& choices,
                          const std::optional<std::string>& partnerId,
                          const std::optional<std::string>& first);

struct ResizedHome {
    HomeLayoutChoices choices;
    HomeSettlement settlement;
    friend bool operator==(const ResizedHome&, const ResizedHome&) = default;
};

// The user gave tile `id` a size and moved it to (page, column, row): record it and settle again with
// that tile taking precedence.
ResizedHome resizedHome(const std::vector<std::string>& ids, const HomeLayoutChoices& choices,
                        const std::optional<std::string>& partnerId, const std::string& id, TileSize size,
                        int64_t page, int64_t column, int64_t row, int64_t now);

// Re-flows stored spots and pins into the current grid, in reading order from the first page.
HomeLayoutChoices regridHome(const HomeLayoutChoices& choices);

} // namespace orvi
