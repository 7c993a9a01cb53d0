#include "OrviCore/Wire/RevisionBatcher.h"

#include "OrviCore/Wire/RevisionCodec.h"

#include <algorithm>

namespace orvi::RevisionBatcher {

namespace {

// A sticker the codec sends as a picture part: neither text nor shape.
bool isPicture(const Mark& mark) {
    const Sticker* sticker = mark.image();
    return sticker != nullptr && sticker->hasImage();
}

int64_t encodedSize(CanvasAspectRatio aspectRatio, const std::vector<Mark>& marks) {
    return static_cast<int64_t>(RevisionCodec::encode(aspectRatio, marks).size());
}

struct Limits {
    CanvasAspectRatio aspectRatio;
    int64_t maxDeltaBytes;
    int64_t maxImages;
};

// Appends the groups that `group` becomes once every one is checked exactly, halving any that does
// not fit; false when a single mark does not fit.
bool appendChecked(const Limits& limits, std::vector<Mark> group, std::vector<std::vector<Mark>>& groups) {
    const auto pictures = std::count_if(group.begin(), group.end(), isPicture);
    if (encodedSize(limits.aspectRatio, group) <= limits.maxDeltaBytes && pictures <= limits.maxImages) {
        groups.push_back(std::move(group));
        return true;
    }
    if (group.size() < 2) {
        return false;
    }
    const auto middle = group.begin() + static_cast<std::ptrdiff_t>(group.size() / 2);
    std::vector<Mark> second(std::make_move_iterator(middle), std::make_move_iterator(group.end()));
    group.erase(middle, group.end());
    return appendChecked(limits, std::move(group), groups) &&
           appendChecked(limits, std::move(second), groups);
}

} // namespace

std::optional<std::vector<std::vector<Mark>>> split(CanvasAspectRatio aspectRatio,
                                                    const std::vector<Mark>& marks, int64_t maxDeltaBytes,
                                                    int64_t maxImages) {
    if (maxDeltaBytes < 1 || maxImages < 0) {
        return std::nullopt;
    }
    const int64_t base = encodedSize(aspectRatio, {});

    // First pass: greedy, by each mark's cost alone. A picture's part number, not written for a
    // lone picture (0), takes up to 2 bytes in a group; a shared recipe is counted per stroke, so
    // the estimate of a group is never below its true size.
    std::vector<std::vector<Mark>> estimated;
    std::vector<Mark> current;
    int64_t size = base;
    int64_t pictures = 0;
    for (const Mark& mark : marks) {
        const bool picture = isPicture(mark);
        const int64_t cost = encodedSize(aspectRatio, {mark}) - base + (picture ? 2 : 0);
        if (cost <= 0) {
            continue; // the codec writes nothing for it
        }
        if (base + cost > maxDeltaBytes || (picture && maxImages == 0)) {
            return std::nullopt;
        }
        if (!current.empty() && (pictures + (picture ? 1 : 0) > maxImages || size + cost > maxDeltaBytes)) {
            estimated.push_back(std::move(current));
            current.clear();
            size = base;
            pictures = 0;
        }
        size += cost;
        pictures += picture ? 1 : 0;
        current.push_back(mark);
    }
    if (!current.empty()) {
        estimated.push_back(std::move(current));
    }

    // Second pass: exact sizes; a group that does not fit is halved until every part does.
    const Limits limits{aspectRatio, maxDeltaBytes, maxImages};
    std::vector<std::vector<Mark>> groups;
    for (auto& group : estimated) {
        if (!appendChecked(limits, std::move(group), groups)) {
            return std::nullopt;
        }
    }
    return groups;
}

} // namespace orvi::RevisionBatcher
