#pragma once

#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Drawing/Mark.h"

#include <algorithm>
#include <string>
#include <vector>

// Small list operations on marks by id, shared by the draft's operations.
namespace orvi::DraftMarks {

template <class Marks> IdSet ids(const Marks& marks) {
    IdSet result;
    result.reserve(marks.size());
    for (const Mark& mark : marks) {
        result.insert(mark.id());
    }
    return result;
}
// Every mark whose id is in `ids` goes; the others keep their order.
void removeIDs(MarkList& marks, const IdSet& ids);
// Both give how many marks they took away or replaced.
size_t removeID(MarkList& marks, const std::string& id);
// Every mark with the replacement's id becomes the replacement, in place.
size_t replaceByID(MarkList& marks, const Mark& replacement);
// The first mark with that id, or null.
const Mark* find(const MarkList& marks, const std::string& id);

// Calls `visit` with the id of every mark that an addition or change, or the group holding them,
// names. False for an erase.
template <class Visit> bool forEachNamedID(const DraftEdit& edit, Visit&& visit) {
    if (const Mark* mark = edit.added()) {
        visit(mark->id());
        return true;
    }
    if (const auto* changed = edit.changed()) {
        visit(changed->after.id());
        return true;
    }
    if (const auto* edits = edit.grouped()) {
        return std::ranges::all_of(*edits,
                                   [&](const DraftEdit& inner) { return forEachNamedID(inner, visit); });
    }
    return false;
}

} // namespace orvi::DraftMarks
