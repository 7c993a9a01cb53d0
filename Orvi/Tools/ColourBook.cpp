#include "Orvi/Tools/ColourBook.h"

#include "OrviCore/Tools/WheelItem.h"
#include "OrviCore/Usage/UsageKeys.h"

#include <QUuid>

#include <algorithm>
#include <charconv>

namespace orvi {

namespace {

std::vector<std::string> pieces(std::string_view text) {
    std::vector<std::string> found;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) {
            found.emplace_back(text.substr(start, comma - start));
        }
        start = comma + 1;
    }
    return found;
}

std::string joined(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) {
        text += (text.empty() ? "" : ",") + id;
    }
    return text;
}

// A whole decimal integer, a leading sign allowed; none for anything else.
std::optional<int64_t> count(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string freshID() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
}

} // namespace

ColourBook::ColourBook(std::optional<Preferences> preferences) : preferences_(std::move(preferences)) {
    load();
}

void ColourBook::load() {
    if (!preferences_) {
        return;
    }
    const auto read = [this](std::string_view key) { return preferences_->string(key, ""); };
    assign(tools_, ToolWheelSelection::arranged(pieces(read(toolsOrderKey)), count(read(toolsActiveKey))));
    assign(recent_, SavedColours::decode(read(recentKey)));
    assign(own_, SavedColours::decodeOwn(read(ownKey)));
    assign(palettes_, SavedColours::arrange(pieces(read(orderKey)), own_, count(read(activeKey))));
}

void ColourBook::write(std::string_view key, std::string value) {
    if (preferences_) {
        // A setting that cannot be kept leaves the book as it is in memory.
        (void)preferences_->set(key, std::move(value));
    }
}

void ColourBook::addRecent(uint32_t colour) {
    assign(recent_, SavedColours::withRecent(recent_, colour, SavedColours::maxRecent));
    write(recentKey, SavedColours::encode(recent_));
}

bool ColourBook::moveTool(const std::string& id, int64_t to, bool active,
                          std::span<const BrushPreset> presets) {
    std::vector<std::string> offered;
    std::copy_if(tools_.order.begin(), tools_.order.end(), std::back_inserter(offered),
                 [](const std::string& item) { return ToolWheelSelection::isPreset(item); });
    std::ranges::copy(WheelItem::presetIDs(presets), std::back_inserter(offered));
    const auto moved = tools_.offering(offered).moved(id, to, active);
    if (!moved) {
        return false;
    }
    assign(tools_, *moved);
    write(toolsOrderKey, joined(tools_.order));
    write(toolsActiveKey, std::to_string(tools_.activeCount));
    return true;
}

std::vector<std::string> ColourBook::paletteIDs() const {
    std::vector<std::string> ids;
    for (const ColourPalette& palette : palettes_) {
        ids.push_back(palette.id);
    }
    return ids;
}

int64_t ColourBook::activeCount() const {
    return std::ranges::count_if(palettes_, &ColourPalette::active);
}

void ColourBook::applyPalettes(std::vector<OwnPalette> own, std::optional<std::vector<std::string>> order,
                               std::optional<int64_t> activeCount) {
    const int64_t active = activeCount.value_or(this->activeCount());
    const std::vector<std::string> ids = order ? std::move(*order) : paletteIDs();
    assign(own_, std::move(own));
    assign(palettes_, SavedColours::arrange(ids, own_, active));
    write(ownKey, SavedColours::encodeOwn(own_));
    write(orderKey, joined(paletteIDs()));
    write(activeKey, std::to_string(this->activeCount()));
}

std::vector<ColourPalette> ColourBook::activePalettes() const {
    std::vector<ColourPalette> active;
    std::ranges::copy_if(palettes_, std::back_inserter(active), &ColourPalette::active);
    return active.empty() ? palettes_ : active;
}

std::optional<ColourPalette> ColourBook::shownPalette() const {
    const auto active = activePalettes();
    const auto turned = std::ranges::find_if(
        active, [this](const ColourPalette& palette) { return turnedTo_ && palette.id == *turnedTo_; });
    if (turned != active.end()) {
        return *turned;
    }
    return active.empty() ? std::nullopt : std::optional(active.front());
}

int64_t ColourBook::shownIndex() const {
    const auto shown = shownPalette();
    const auto active = activePalettes();
    const auto found = std::ranges::find_if(
        active, [&](const ColourPalette& palette) { return shown && palette.id == shown->id; });
    return found == active.end() ? 0 : found - active.begin();
}

std::optional<ColourPalette> ColourBook::palette(int64_t index) const {
    const auto active = activePalettes();
    const auto count = int64_t(active.size());
    if (count == 0) {
        return std::nullopt;
    }
    return active[size_t(((index % count) + count) % count)];
}

void ColourBook::turn(const std::string& id) {
    const bool active = std::ranges::any_of(
        palettes_, [&](const ColourPalette& palette) { return palette.id == id && palette.active; });
    if (active) {
        assign(turnedTo_, std::optional(id));
    }
}

void ColourBook::countEdit() {
    if (usage) {
        usage->increment(UsageCounter::paletteEdits, 1);
    }
}

std::optional<ColourPalette> ColourBook::addTarget() const {
    const auto shown = shownPalette();
    return SavedColours::addTarget(palettes_, shown ? std::string_view(shown->id) : std::string_view());
}

void ColourBook::editOwn(const std::string& paletteID, std::vector<ColourSlot> slots) {
    auto own = own_;
    const auto entry = std::ranges::find(own, paletteID, &OwnPalette::id);
    if (entry == own.end()) {
        return;
    }
    entry->slots = std::move(slots);
    applyPalettes(std::move(own), std::nullopt, std::nullopt);
}

std::string ColourBook::appendActive(std::vector<ColourSlot> slots) {
    const std::string id = freshID();
    auto own = own_;
    own.push_back({id, std::move(slots)});
    auto ids = paletteIDs();
    const int64_t active = activeCount();
    ids.insert(ids.begin() + std::min<int64_t>(active, int64_t(ids.size())), id);
    applyPalettes(std::move(own), std::move(ids), active + 1);
    return id;
}

void ColourBook::addToPalette(uint32_t colour) {
    countEdit();
    if (const auto target = addTarget()) {
        editOwn(target->id, SavedColours::withColour(target->slots, colour));
    } else {
        appendActive(SavedColours::withColour({}, colour));
    }
}

bool ColourBook::isAdded(uint32_t colour) const {
    const auto target = addTarget();
    if (!target) {
        return false;
    }
    const auto colours = target->colours();
    return target->full() || std::ranges::find(colours, colour | 0xFF000000u) != colours.end();
}

void ColourBook::addColour(uint32_t colour, const std::string& paletteID) {
    countEdit();
    const auto entry = std::ranges::find(own_, paletteID, &OwnPalette::id);
    if (entry != own_.end()) {
        editOwn(paletteID, SavedColours::withColour(entry->slots, colour));
    }
}

void ColourBook::removeColour(uint32_t colour, const std::string& paletteID) {
    countEdit();
    const auto entry = std::ranges::find(own_, paletteID, &OwnPalette::id);
    if (entry != own_.end()) {
        editOwn(paletteID, SavedColours::withoutColour(entry->slots, colour));
    }
}

std::string ColourBook::newPalette() {
    countEdit();
    return appendActive(SavedColours::slotted({}));
}

void ColourBook::deletePalette(const std::string& paletteID) {
    countEdit();
    auto own = own_;
    const auto entry = std::ranges::find(own, paletteID, &OwnPalette::id);
    if (entry == own.end()) {
        return;
    }
    const bool wasActive = std::ranges::any_of(
        palettes_, [&](const ColourPalette& palette) { return palette.id == paletteID && palette.active; });
    own.erase(entry);
    auto ids = paletteIDs();
    std::erase(ids, paletteID);
    applyPalettes(std::move(own), std::move(ids), std::max<int64_t>(activeCount() - (wasActive ? 1 : 0), 1));
}

} // namespace orvi
