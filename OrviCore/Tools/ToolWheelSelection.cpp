#include "OrviCore/Tools/ToolWheelSelection.h"

#include "OrviCore/Tools/WheelItem.h"

#include <algorithm>

namespace orvi {

namespace {

constexpr std::string_view presetPrefix = "preset:";

bool contains(const std::vector<std::string>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void appendNew(std::vector<std::string>& ids, const std::string& id) {
    if (!contains(ids, id)) {
        ids.push_back(id);
    }
}

// The active ids, then the ids that join them on the wheel, then the hidden ids of `rest`.
ToolWheelSelection assembled(const std::vector<std::string>& active, const std::vector<std::string>& joining,
                             const std::vector<std::string>& rest) {
    ToolWheelSelection selection{active, static_cast<int64_t>(active.size() + joining.size())};
    selection.order.insert(selection.order.end(), joining.begin(), joining.end());
    for (const auto& id : rest) {
        if (!contains(active, id)) {
            selection.order.push_back(id);
        }
    }
    return selection;
}

} // namespace

std::string ToolWheelSelection::presetID(std::string_view id) {
    return std::string(presetPrefix) + std::string(id);
}

bool ToolWheelSelection::isPreset(std::string_view id) {
    return id.starts_with(presetPrefix);
}

const std::vector<std::string>& ToolWheelSelection::defaultIDs() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> built;
        for (const auto& item : WheelItem::all()) {
            built.push_back(item.preferenceID());
        }
        return built;
    }();
    return ids;
}

const ToolWheelSelection& ToolWheelSelection::defaultSelection() {
    static const ToolWheelSelection selection{defaultIDs(), static_cast<int64_t>(defaultIDs().size())};
    return selection;
}

std::vector<std::string> ToolWheelSelection::activeIDs() const {
    const auto count =
        static_cast<size_t>(std::clamp<int64_t>(activeCount, 0, static_cast<int64_t>(order.size())));
    return {order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count)};
}

ToolWheelSelection ToolWheelSelection::offering(const std::vector<std::string>& presetIDs) const {
    std::vector<std::string> kept;
    for (const auto& id : order) {
        if (!isPreset(id) || contains(presetIDs, id)) {
            kept.push_back(id);
        }
    }
    std::vector<std::string> active;
    for (const auto& id : activeIDs()) {
        if (contains(kept, id)) {
            active.push_back(id);
        }
    }
    std::vector<std::string> fresh;
    for (const auto& id : presetIDs) {
        if (!contains(order, id)) {
            appendNew(fresh, id);
        }
    }
    return assembled(active, fresh, kept);
}

std::optional<ToolWheelSelection> ToolWheelSelection::moved(const std::string& id, int64_t index,
                                                            bool active) const {
    const auto found = std::find(order.begin(), order.end(), id);
    if (found == order.end()) {
        return std::nullopt;
    }
    const int64_t position = found - order.begin();
    std::vector<std::string> shortened = order;
    shortened.erase(shortened.begin() + position);
    const int64_t remaining =
        std::min(static_cast<int64_t>(order.size()), std::max<int64_t>(activeCount, 0)) -
        (position < activeCount ? 1 : 0);
    int64_t at;
    int64_t count;
    if (active) {
        at = std::clamp<int64_t>(index, 0, remaining);
        count = remaining + 1;
    } else {
        if (remaining <= 0) {
            return std::nullopt;
        }
        at = std::clamp<int64_t>(index, remaining, static_cast<int64_t>(shortened.size()));
        count = remaining;
    }
    shortened.insert(shortened.begin() + at, id);
    return ToolWheelSelection{std::move(shortened), count};
}

ToolWheelSelection ToolWheelSelection::arranged(const std::vector<std::string>& ids,
                                                std::optional<int64_t> activeCount) {
    const auto& defaults = defaultIDs();
    std::vector<std::string> clean;
    for (const auto& id : ids) {
        if (contains(defaults, id) || isPreset(id)) {
            appendNew(clean, id);
        }
    }
    if (std::none_of(clean.begin(), clean.end(),
                     [&](const std::string& id) { return contains(defaults, id); })) {
        return defaultSelection();
    }
    // The stored count counts positions of the stored list.
    const auto n = static_cast<size_t>(std::clamp<int64_t>(
        activeCount.value_or(static_cast<int64_t>(ids.size())), 0, static_cast<int64_t>(ids.size())));
    std::vector<std::string> wanted;
    for (size_t position = 0; position < n; ++position) {
        if (contains(clean, ids[position])) {
            appendNew(wanted, ids[position]);
        }
    }
    if (wanted.empty()) {
        wanted.push_back(defaults.front());
    }
    std::vector<std::string> missing;
    for (const auto& id : defaults) {
        if (!contains(clean, id) && !contains(wanted, id)) {
            missing.push_back(id);
        }
    }
    return assembled(wanted, missing, clean);
}

} // namespace orvi
