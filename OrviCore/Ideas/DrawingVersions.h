#pragma once

#include "OrviCore/Json/Json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvi {

// The backend's note of which ideas file is current for a language.
struct DrawingVersions {
    struct Ideas {
        std::string language;
        std::string version; // opaque, compared only for equality
        friend bool operator==(const Ideas&, const Ideas&) = default;
    };

    int64_t schemaVersion = 0;
    Ideas ideas;

    static json::Result<DrawingVersions> fromJson(const json::Value& value);
    json::Value toJson() const;

    friend bool operator==(const DrawingVersions&, const DrawingVersions&) = default;
};

// The least time between two checks for the same language.
inline constexpr int64_t drawingUpdateIntervalMilliseconds = 300'000;

// What the device remembers of its checks for newer ideas files.
struct DrawingUpdateState {
    std::optional<int64_t> checkedAt;
    std::optional<std::string> checkedLanguage;
    // Language code to the version label of the ideas file held for it.
    std::map<std::string, std::string, std::less<>> ideas;

    // A check is due when none was made for this language in the last five minutes, or the clock
    // went back.
    bool isDue(int64_t now, std::string_view language) const;
    bool ideasAreObsolete(const DrawingVersions& versions) const;
    DrawingUpdateState checked(int64_t now, std::string language) const;
    DrawingUpdateState withIdeas(const std::string& language, std::string version) const;

    static json::Result<DrawingUpdateState> fromJson(const json::Value& value);
    json::Value toJson() const;

    friend bool operator==(const DrawingUpdateState&, const DrawingUpdateState&) = default;
};

} // namespace orvi
