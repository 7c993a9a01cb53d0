#include "OrviCore/Drawing/MarkOrder.h"

#include <algorithm>

namespace orvi {

void MarkOrder::observe(const std::vector<Mark>& marks) {
    for (const Mark& mark : marks) {
        ordinals.try_emplace(mark.id(), static_cast<int64_t>(ordinals.size()) + 1);
    }
}

std::vector<Mark> MarkOrder::sorted(std::vector<Mark> marks) const {
    if (marks.size() < 2) {
        return marks;
    }
    const auto key = [this](const Mark& mark) {
        const auto found = ordinals.find(mark.id());
        return found == ordinals.end() ? int64_t{0} : found->second;
    };
    std::ranges::stable_sort(marks, {}, key);
    return marks;
}

} // namespace orvi
