#include "Orvi/Domain/Note.h"

#include <algorithm>

namespace orvi {

bool Note::isCompleteChain(const std::vector<Revision>& revisions) const {
    std::vector<Revision> sorted = revisions;
    std::ranges::stable_sort(sorted, {}, &Revision::sequence);
    if (static_cast<int64_t>(sorted.size()) != currentSequence) {
        return false;
    }
    if (sorted.empty()) {
        return !currentRevisionId.has_value();
    }
    for (size_t i = 0; i < sorted.size(); ++i) {
        const auto position = static_cast<int64_t>(i);
        if (sorted[i].sequence != position + 1 || sorted[i].noteId != noteId ||
            sorted[i].baseSequence != position) {
            return false;
        }
    }
    return currentRevisionId == sorted.back().revisionId;
}

} // namespace orvi
