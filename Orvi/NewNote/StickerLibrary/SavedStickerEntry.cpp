#include "Orvi/NewNote/StickerLibrary/SavedStickerEntry.h"

namespace orvi {

std::string SavedStickerEntry::encodeIndex(const std::vector<SavedStickerEntry>& entries) {
    auto array = nlohmann::ordered_json::array();
    for (const auto& entry : entries) {
        nlohmann::ordered_json object;
        object["id"] = entry.id;
        if (entry.mediaID) {
            object["mediaID"] = *entry.mediaID;
        }
        object["width"] = entry.width;
        object["height"] = entry.height;
        object["createdAt"] = entry.createdAt;
        object["deleted"] = entry.deleted;
        object["pending"] = entry.pending;
        array.push_back(std::move(object));
    }
    // Ids come from UUIDs or decoded JSON, so the text is UTF-8; anything else is replaced, not thrown.
    return array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

json::Result<std::vector<SavedStickerEntry>> SavedStickerEntry::decodeIndex(std::string_view bytes) {
    const auto document = json::parse(bytes);
    if (!document) {
        return std::unexpected(document.error());
    }
    const json::Reader reader(*document);
    std::vector<SavedStickerEntry> entries;
    for (const auto& element : reader.elements()) {
        entries.push_back({.id = element["id"].get<std::string>(),
                           .mediaID = element["mediaID"].optional<std::string>(),
                           .width = element["width"].get<int64_t>(),
                           .height = element["height"].get<int64_t>(),
                           .createdAt = element["createdAt"].get<int64_t>(),
                           .deleted = element["deleted"].get<bool>(),
                           .pending = element["pending"].get<bool>()});
    }
    return reader.finish(std::move(entries));
}

} // namespace orvi
