#pragma once

#include "OrviCore/Json/Json.h"
#include "OrviCore/Support/RawValues.h"

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvi {

// Whom a note is drawn for; each has its own list of ideas.
enum class IdeaAudience { friend_, partner, group };

template <> struct RawValues<IdeaAudience> {
    static constexpr std::array<std::string_view, 3> values{"friend", "partner", "group"};
};

// One ideas file: short prompts for when the user does not know what to draw.
struct DrawingIdeas {
    struct Lists {
        std::vector<std::string> friend_;
        std::vector<std::string> partner;
        std::vector<std::string> group;
        friend bool operator==(const Lists&, const Lists&) = default;
    };

    // The file breaks a limit, or names a schema version other than 1.
    enum class IdeasError { invalid, unsupported };
    using DecodeError = std::variant<IdeasError, json::Error>;

    static constexpr int64_t supportedSchemaVersion = 1;
    static constexpr size_t maxFileBytes = 65'536;
    static constexpr size_t maxIdeasPerList = 200;
    // In user-perceived characters.
    static constexpr size_t maxIdeaLength = 80;

    int64_t schemaVersion = supportedSchemaVersion;
    std::string language = "en";
    Lists ideas;

    // No ideas at all, in English.
    static const DrawingIdeas& none();

    bool isEmpty() const { return ideas.friend_.empty() && ideas.partner.empty() && ideas.group.empty(); }
    const std::vector<std::string>& list(IdeaAudience audience) const;

    // All or nothing: the record as stored, ideas untrimmed, or why the file was refused.
    static std::expected<DrawingIdeas, DecodeError> decode(std::string_view bytes);
    json::Value toJson() const;

    friend bool operator==(const DrawingIdeas&, const DrawingIdeas&) = default;
};

} // namespace orvi
