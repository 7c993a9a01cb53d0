#pragma once

#include "Orvi/API/Bodies/Body.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The account's saved stickers, kept on the server so that every device of the account has them.
namespace orvi::api {

struct SaveStickerRequestDTO {
    static constexpr bool requestOnly = true;
    std::string mediaId{};

    friend bool operator==(const SaveStickerRequestDTO&, const SaveStickerRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("mediaId", self.mediaId);
    }
};

struct SavedStickerDTO {
    std::string stickerId{};
    std::string mediaId{};
    int64_t createdAt = 0;
    std::optional<int64_t> deletedAt{}; // absent while the sticker is saved

    friend bool operator==(const SavedStickerDTO&, const SavedStickerDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("stickerId", self.stickerId);
        visit("mediaId", self.mediaId);
        visit("createdAt", self.createdAt);
        visit("deletedAt", self.deletedAt);
    }
};

struct StickerLibraryPageDTO {
    std::vector<SavedStickerDTO> stickers{};
    std::optional<std::string> nextCursor{}; // absent on the last page

    friend bool operator==(const StickerLibraryPageDTO&, const StickerLibraryPageDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("stickers", self.stickers);
        visit("nextCursor", self.nextCursor);
    }
};

} // namespace orvi::api
