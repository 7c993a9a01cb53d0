#pragma once

#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Drawing/Mark.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orvi {

// For every mark id, how many of a draft's pending marks carry it and how many of its undo entries
// name it (an addition, a change, or a group that holds only those), and how many entries name no
// mark yet are no erase. Undo asks it instead of searching every mark and entry.
//
// Ids are kept by their hashes, so ids whose hashes meet are counted together: a count is never less
// than the id's own, and a zero is exact. A value whose copies share what they do not change: an
// adjustment copies only the few nodes on the way to its id.
class DraftIdTally {
  public:
    struct Counts {
        int64_t pending = 0;
        int64_t logged = 0;
    };
    // A node of the trie that holds the counts; only the tally looks inside.
    struct Node;

    static DraftIdTally of(const MarkList& pending, const EditLog& undoLog);

    Counts counts(const std::string& id) const;
    int64_t unnamedEntries() const { return unnamedEntries_; }

    // Adds `by` to the id's counts.
    void adjust(const std::string& id, Counts by);
    // Counts the entry in (`by` 1) or out again (`by` -1).
    void adjustLogged(const DraftEdit& entry, int64_t by);

  private:
    std::shared_ptr<const Node> root_;
    int64_t unnamedEntries_ = 0;
};

} // namespace orvi
