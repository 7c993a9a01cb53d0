#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvi {

// The user's arrangement of the tool wheel: preference ids in the user's order, of which the first
// `activeCount` are on the wheel and the rest are hidden items that can be brought back.
struct ToolWheelSelection {
    std::vector<std::string> order;
    int64_t activeCount = 0;

    static std::string presetID(std::string_view id);
    static bool isPreset(std::string_view id);

    // The preference ids of the built-in items, and the arrangement with all of them on the wheel.
    static const std::vector<std::string>& defaultIDs();
    static const ToolWheelSelection& defaultSelection();

    // The ids on the wheel (none for a negative count).
    std::vector<std::string> activeIDs() const;

    // Holds exactly the given presets: deleted ones leave, new ones arrive right after the active
    // items. The count may fall to 0 when every active item was a deleted preset.
    ToolWheelSelection offering(const std::vector<std::string>& presetIDs) const;

    // Moves `id` to `index` of the list without it, onto the wheel or into the hidden part. None when
    // the id is not in the list or the move would leave the wheel empty.
    std::optional<ToolWheelSelection> moved(const std::string& id, int64_t index, bool active) const;

    // A valid arrangement from a stored one: unknown and repeated ids dropped, built-in items new to
    // this version put on the wheel after the user's active items.
    static ToolWheelSelection arranged(const std::vector<std::string>& ids,
                                       std::optional<int64_t> activeCount);

    friend bool operator==(const ToolWheelSelection&, const ToolWheelSelection&) = default;
};

} // namespace orvi
