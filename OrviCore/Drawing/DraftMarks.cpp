#include "OrviCore/Drawing/DraftMarks.h"

#include <algorithm>

namespace orvi::DraftMarks {

IdSet ids(const std::vector<Mark>& marks) {
    IdSet result;
    result.reserve(marks.size());
    for (const Mark& mark : marks) {
        result.insert(mark.id());
    }
    return result;
}

void removeIDs(std::vector<Mark>& marks, const IdSet& ids) {
    std::erase_if(marks, [&ids](const Mark& mark) { return ids.contains(mark.id()); });
}

void removeID(std::vector<Mark>& marks, const std::string& id) {
    std::erase_if(marks, [&id](const Mark& mark) { return mark.id() == id; });
}

void replaceByID(std::vector<Mark>& marks, const Mark& replacement) {
    for (Mark& mark : marks) {
        if (mark.id() == replacement.id()) {
            mark = replacement;
        }
    }
}

const Mark* find(const std::vector<Mark>& marks, const std::string& id) {
    const auto found = std::ranges::find_if(marks, [&id](const Mark& mark) { return mark.id() == id; });
    return found == marks.end() ? nullptr : &*found;
}

} // namespace orvi::DraftMarks
