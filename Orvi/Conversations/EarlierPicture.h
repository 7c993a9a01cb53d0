#pragma once

#include "Orvi/Domain/EntityID.h"

#include <filesystem>
#include <string>

namespace orvi {

// The composite picture of one earlier revision of a note.
struct EarlierPicture {
    EntityID<RevisionKind> revisionId{};
    std::filesystem::path picture{};

    friend bool operator==(const EarlierPicture&, const EarlierPicture&) = default;
};

} // namespace orvi
