#include "OrviCore/Home/HomeLayout.h"

#include "OrviCore/Support/RawValueJson.h"

#include <unicode/unistr.h>

#include <algorithm>

namespace orvi {

namespace {

json::Value sizesJson(const ByConversation<TileSize>& sizes) {
    json::Value object = json::Value::object();
    for (const auto& [id, size] : sizes) {
        object[id] = rawValue(size);
    }
    return object;
}

ByConversation<TileSize> readSizes(const json::Reader& reader) {
    ByConversation<TileSize> sizes;
    for (const auto& [id, member] : reader.members()) {
        sizes.emplace(id, readRawValue<TileSize>(member));
    }
    return sizes;
}

TileSpot readSpot(const json::Reader& reader) {
    return {reader["page"].get<int64_t>(), reader["column"].get<int64_t>(), reader["row"].get<int64_t>()};
}

} // namespace

json::Value HomeLayoutChoices::toJson() const {
    json::Value object;
    object["sizes"] = sizesJson(sizes);
    object["autoSizes"] = sizesJson(autoSizes);
    object["pins"] = json::Value::object();
    for (const auto& [id, pin] : pins) {
        object["pins"][id] = {
            {"page", pin.page}, {"column", pin.column}, {"row", pin.row}, {"pinnedAt", pin.pinnedAt}};
    }
    object["spots"] = json::Value::object();
    for (const auto& [id, spot] : spots) {
        object["spots"][id] = {{"page", spot.page}, {"column", spot.column}, {"row", spot.row}};
    }
    json::putOptional(object, "partnerSlot", partnerSlot);
    return object;
}

json::Result<HomeLayoutChoices> HomeLayoutChoices::fromJson(const json::Value& value) {
    const json::Reader reader(value);
    HomeLayoutChoices read;
    read.sizes = readSizes(reader["sizes"]);
    read.autoSizes = readSizes(reader["autoSizes"]);
    for (const auto& [id, member] : reader["pins"].members()) {
        const TileSpot at = readSpot(member);
        read.pins.emplace(id, TilePin{at.page, at.column, at.row, member["pinnedAt"].get<int64_t>()});
    }
    for (const auto& [id, member] : reader["spots"].members()) {
        read.spots.emplace(id, readSpot(member));
    }
    read.partnerSlot = reader["partnerSlot"].optional<int64_t>();
    return reader.finish(std::move(read));
}

std::vector<std::string> homeOrder(std::vector<std::string> ids, const std::optional<std::string>& partnerId,
                                   std::optional<int64_t> partnerSlot) {
    if (!partnerId || std::find(ids.begin(), ids.end(), *partnerId) == ids.end()) {
        return ids;
    }
    std::erase(ids, *partnerId);
    const auto slot = std::clamp<int64_t>(partnerSlot.value_or(0), 0, static_cast<int64_t>(ids.size()));
    ids.insert(ids.begin() + slot, *partnerId);
    return ids;
}

bool utf16Precedes(std::string_view a, std::string_view b) {
    const auto left = icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), a.size()));
    const auto right = icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), b.size()));
    // ICU compares UTF-16 code units as unsigned numbers, a prefix first.
    return left.compare(right) < 0;
}

} // namespace orvi
