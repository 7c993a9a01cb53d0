#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvi {

// A recolouring of an earlier stroke or fill; it draws nothing itself.
struct StyleEdit {
    std::string editID;
    std::string authorUserID;
    std::string authorDeviceID;
    std::string targetID;
    uint32_t colorARGB = 0;

    // None when any of the four ids is empty.
    static std::optional<StyleEdit> make(std::string editID, std::string authorUserID,
                                         std::string authorDeviceID, std::string targetID,
                                         uint32_t colorARGB) {
        if (editID.empty() || authorUserID.empty() || authorDeviceID.empty() || targetID.empty()) {
            return std::nullopt;
        }
        return StyleEdit{std::move(editID), std::move(authorUserID), std::move(authorDeviceID),
                         std::move(targetID), colorARGB};
    }

    friend bool operator==(const StyleEdit&, const StyleEdit&) = default;
};

} // namespace orvi
