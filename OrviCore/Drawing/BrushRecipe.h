#pragma once

#include "OrviCore/Drawing/BrushSpec.h"
#include "OrviCore/Drawing/DrawingTool.h"
#include "OrviCore/Json/Json.h"
#include "OrviCore/Json/Sink.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvi {

// A named, versioned variation of one version of a built-in tool's brush, with some parameters
// overridden. Strokes carry it as compact JSON so every device renders them alike without the
// catalog.
struct BrushRecipe {
    std::string id;
    uint32_t version = 1;
    std::string baseTool; // the tool's raw name in upper case, "PENCIL"
    uint32_t baseVersion = 1;
    std::map<std::string, float> parameters;

    // The longest recipe text that `decode` reads.
    static constexpr size_t maxJsonBytes = 4096;

    // None when any rule of the recipe check fails.
    static std::optional<BrushRecipe> make(std::string id, uint32_t version, std::string baseTool,
                                           uint32_t baseVersion, std::map<std::string, float> parameters);

    // "^[a-z0-9][a-z0-9._-]{0,79}$"
    static bool validID(std::string_view id);

    // The base tool; always found for a recipe that passed the check.
    DrawingTool tool() const;

    // The base version's brush settings with the recipe's parameters in place.
    BrushSpec resolve() const;

    // Compact JSON, keys sorted, parameter names too.
    std::string json() const;
    // None for text over 4096 bytes, of another shape, or failing the check.
    static std::optional<BrushRecipe> decode(std::string_view text);

    // The JSON object form, as files and catalogs embed it.
    void write(json::Sink& out) const;
    json::Value toJson() const;
    // A recipe refused by the check is an `invalid` error "Unsupported brush recipe".
    static json::Result<BrushRecipe> fromJson(const json::Reader& reader);

    friend bool operator==(const BrushRecipe&, const BrushRecipe&) = default;
};

} // namespace orvi
