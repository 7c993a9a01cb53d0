#pragma once

#include "OrviCore/Json/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvi {

// One sticker of the saved-sticker library. Made here, its id is a lower-case UUID and its media id
// comes with the upload; learnt from the server, it keeps the server's id and a size of 1 x 1.
// Deleted entries stay, hidden; `pending` marks a change the server has not heard of.
struct SavedStickerEntry {
    std::string id;
    std::optional<std::string> mediaID;
    int64_t width = 1;
    int64_t height = 1;
    int64_t createdAt = 0; // ms since 1970
    bool deleted = false;
    bool pending = false;

    friend bool operator==(const SavedStickerEntry&, const SavedStickerEntry&) = default;

    // The index file: one compact array, keys in field order, "mediaID" left out when absent.
    static std::string encodeIndex(const std::vector<SavedStickerEntry>& entries);
    // Every key but "mediaID" required with its type; other keys ignored.
    static json::Result<std::vector<SavedStickerEntry>> decodeIndex(std::string_view bytes);
};

} // namespace orvi
