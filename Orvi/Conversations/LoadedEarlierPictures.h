#pragma once

#include "Orvi/Conversations/EarlierPicture.h"

#include <optional>
#include <string>
#include <vector>

namespace orvi {

// A note's earlier pictures as loaded while `revisionId` was its current revision: once the note
// has moved on, they are no longer its earlier pictures and are loaded again.
struct LoadedEarlierPictures {
    std::optional<std::string> revisionId{};
    std::vector<EarlierPicture> pictures{};

    friend bool operator==(const LoadedEarlierPictures&, const LoadedEarlierPictures&) = default;
};

} // namespace orvi
