#pragma once

#include "OrviCore/Drawing/BrushRecipe.h"
#include "OrviCore/Drawing/ImageFrame.h"
#include "OrviCore/Json/Json.h"

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace orvi {

struct BrushPreset {
    std::string id;
    uint32_t version;
    std::string name;
    BrushRecipe recipe; // with the preset's id and version

    friend bool operator==(const BrushPreset&, const BrushPreset&) = default;
};

struct FramePreset {
    std::string id;
    uint32_t version;
    std::string name;
    std::string style;  // "PLAIN", "POLAROID" or "STAMP"
    float width;        // 0...0.25
    float cornerRadius; // 0...1
    int32_t argb;       // the colour's ARGB bits

    // The preset as a picture frame, width and corner clamped (a non-finite one as 0).
    ImageFrame frame() const;

    friend bool operator==(const FramePreset&, const FramePreset&) = default;
};

struct PaperPreset {
    std::string id;
    uint32_t version;
    std::string name;
    std::string kind; // "plain", "ruled", "grid", "dots", "parchment" or "textured"
    float spacing;    // of the pattern, a fraction of the canvas width: 0.015...0.2
    float lineWidth;  // 0.0005...0.01
    int32_t inkArgb;  // the pattern ink's ARGB bits

    friend bool operator==(const PaperPreset&, const PaperPreset&) = default;
};

// The brushes, photo frames and paper styles offered beyond the built-in tools.
struct DrawingCatalog {
    enum class CatalogError {
        invalid,     // too large, or an entry breaks a rule
        unsupported, // another schema or renderer version: keep the previous catalog
    };
    // A catalog rule, or the JSON reader's own error (a recipe refused by its check included).
    using DecodeError = std::variant<CatalogError, json::Error>;

    static constexpr size_t maxBytes = 262144;
    static constexpr size_t maxEntries = 200;
    static constexpr int64_t maxNameCharacters = 60;

    int64_t schemaVersion;
    int64_t rendererVersion;
    std::vector<BrushPreset> brushes;
    std::vector<FramePreset> frames;
    std::vector<PaperPreset> papers;

    static const DrawingCatalog& builtIn();
    static std::expected<DrawingCatalog, DecodeError> decode(std::span<const uint8_t> bytes);

    json::Value toJson() const;

    friend bool operator==(const DrawingCatalog&, const DrawingCatalog&) = default;
};

} // namespace orvi
