#include "OrviCore/Drawing/ResolvedStyles.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace orvi {

std::vector<Mark> resolvedStyles(std::vector<Mark> marks) {
    if (std::ranges::none_of(marks, [](const Mark& mark) { return mark.restyle() != nullptr; })) {
        return marks;
    }
    std::unordered_map<std::string, uint32_t> colours;
    for (const Mark& mark : marks) {
        if (const StyleEdit* edit = mark.restyle()) {
            colours[edit->targetID] = edit->colorARGB;
        }
    }
    std::vector<Mark> painted;
    painted.reserve(marks.size());
    for (Mark& mark : marks) {
        if (mark.restyle()) {
            continue;
        }
        const auto colour = colours.find(mark.id());
        if (colour == colours.end()) {
            painted.push_back(std::move(mark));
        } else if (const Stroke* stroke = mark.ink();
                   stroke && stroke->isRestylable() && stroke->colorARGB != colour->second) {
            painted.push_back(Mark::ink(stroke->withColor(colour->second)));
        } else if (const Fill* filled = mark.fill(); filled && filled->colorARGB != colour->second) {
            painted.push_back(Mark::fill(filled->withColor(colour->second)));
        } else {
            painted.push_back(std::move(mark));
        }
    }
    return painted;
}

} // namespace orvi
