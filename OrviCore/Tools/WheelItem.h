#pragma once

#include "OrviCore/Drawing/DrawingCatalog.h"
#include "OrviCore/Drawing/DrawingTool.h"
#include "OrviCore/Tools/ToolWheelSelection.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace orvi {

// What can stand on the tool wheel: a built-in drawing tool, the text, photo, sticker and shape
// tools, or one of the user's brush presets.
class WheelItem {
  public:
    struct Brush {
        DrawingTool tool;
        friend bool operator==(const Brush&, const Brush&) = default;
    };
    struct Write {
        friend bool operator==(const Write&, const Write&) = default;
    };
    struct Image {
        friend bool operator==(const Image&, const Image&) = default;
    };
    struct Sticker {
        friend bool operator==(const Sticker&, const Sticker&) = default;
    };
    struct Preset {
        BrushPreset preset;
        friend bool operator==(const Preset&, const Preset&) = default;
    };
    struct Shape {
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    using Case = std::variant<Brush, Write, Image, Sticker, Preset, Shape>;

    template <class C>
    requires std::is_constructible_v<Case, C> WheelItem(C item) : value_(std::move(item)) {}

    // The 18 built-in items in wheel order: fourteen drawing tools (not the marker), then write,
    // image, sticker and shape.
    static const std::vector<WheelItem>& all();
    // The built-in items followed by one item per preset id, the first preset of an id winning.
    static std::vector<WheelItem> all(std::span<const BrushPreset> presets);
    // "preset:" + id of each preset, without repeats.
    static std::vector<std::string> presetIDs(std::span<const BrushPreset> presets);
    // The items on the wheel for an arrangement and the current presets; the pen alone rather than
    // an empty wheel.
    static std::vector<WheelItem> items(const ToolWheelSelection& selection,
                                        std::span<const BrushPreset> presets);

    // The stored form: "brush:PEN", "write", "image", "sticker", "preset:<id>", "shape".
    std::string preferenceID() const;
    // Every item can be offered.
    bool available() const { return true; }

    const Case& value() const { return value_; }
    template <class C> const C* as() const { return std::get_if<C>(&value_); }

    friend bool operator==(const WheelItem&, const WheelItem&) = default;

  private:
    Case value_;
};

} // namespace orvi

// Consistent with equality: equal items have equal preference ids.
template <> struct std::hash<orvi::WheelItem> {
    size_t operator()(const orvi::WheelItem& item) const {
        return std::hash<std::string>{}(item.preferenceID());
    }
};
