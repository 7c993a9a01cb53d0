#pragma once

#include <filesystem>
#include <string>

namespace orvi {

// The composite picture of one earlier revision of a note.
struct EarlierPicture {
    std::string revisionId{};
    std::filesystem::path picture{};

    friend bool operator==(const EarlierPicture&, const EarlierPicture&) = default;
};

} // namespace orvi
