#include "OrviCore/Drawing/DraftMarks.h"

#include <algorithm>

namespace orvi::DraftMarks {

void removeIDs(MarkList& marks, const IdSet& ids) {
    marks.eraseIf([&ids](const Mark& mark) { return ids.contains(mark.id()); });
}

void removeID(MarkList& marks, const std::string& id) {
    marks.eraseIf([&id](const Mark& mark) { return mark.id() == id; });
}

void replaceByID(MarkList& marks, const Mark& replacement) {
    for (size_t i = 0; i < marks.size(); ++i) {
        if (marks[i].id() == replacement.id()) {
            marks.set(i, replacement);
        }
    }
}

const Mark* find(const MarkList& marks, const std::string& id) {
    const auto found = std::ranges::find_if(marks, [&id](const Mark& mark) { return mark.id() == id; });
    return found == marks.end() ? nullptr : &*found;
}

} // namespace orvi::DraftMarks
