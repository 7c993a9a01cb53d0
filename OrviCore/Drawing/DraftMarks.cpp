#include "OrviCore/Drawing/DraftMarks.h"

#include <algorithm>

namespace orvi::DraftMarks {

void removeIDs(MarkList& marks, const IdSet& ids) {
    marks.eraseIf([&ids](const Mark& mark) { return ids.contains(mark.id()); });
}

size_t removeID(MarkList& marks, const std::string& id) {
    return marks.eraseIf([&id](const Mark& mark) { return mark.id() == id; });
}

size_t replaceByID(MarkList& marks, const Mark& replacement) {
    size_t replaced = 0;
    for (size_t i = 0; i < marks.size(); ++i) {
        if (marks[i].id() == replacement.id()) {
            marks.set(i, replacement);
            ++replaced;
        }
    }
    return replaced;
}

const Mark* find(const MarkList& marks, const std::string& id) {
    const auto found = std::ranges::find_if(marks, [&id](const Mark& mark) { return mark.id() == id; });
    return found == marks.end() ? nullptr : &*found;
}

} // namespace orvi::DraftMarks
