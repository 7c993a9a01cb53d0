#pragma once

#include "OrviCore/Drawing/ChunkedList.h"
#include "OrviCore/Drawing/Mark.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

namespace orvi {

// Mark ids; compared as sets.
using IdSet = std::unordered_set<std::string>;

// A mark with the position it held in the pending list when an erase gesture began.
struct IndexedMark {
    int64_t index = 0;
    Mark mark;

    friend bool operator==(const IndexedMark&, const IndexedMark&) = default;
};

// One entry of a draft's undo or redo log. Like a mark, it never changes once made, and its copies
// share it.
class DraftEdit {
  public:
    // One finished erase gesture: the pending marks it removed, the draft's live ids when it began,
    // and the ids it dismissed.
    struct Erased {
        std::vector<IndexedMark> removed;
        std::optional<std::string> liveSessionID;
        std::optional<std::string> roomID;
        IdSet dismissed;

        friend bool operator==(const Erased&, const Erased&) = default;
    };
    // A pending mark replaced by a new version with the same id.
    struct Changed {
        Mark before;
        Mark after;

        friend bool operator==(const Changed&, const Changed&) = default;
    };

    static DraftEdit added(Mark mark) { return DraftEdit(Added{std::move(mark)}); }
    static DraftEdit erased(Erased erased) { return DraftEdit(std::move(erased)); }
    static DraftEdit changed(Mark before, Mark after) {
        return DraftEdit(Changed{std::move(before), std::move(after)});
    }
    // Several edits undone and redone as one, oldest first.
    static DraftEdit grouped(std::vector<DraftEdit> edits) { return DraftEdit(Grouped{std::move(edits)}); }

    // The payload of the case, or null for another case.
    const Mark* added() const {
        const auto* added = std::get_if<Added>(payload_.get());
        return added ? &added->mark : nullptr;
    }
    const Erased* erased() const { return std::get_if<Erased>(payload_.get()); }
    const Changed* changed() const { return std::get_if<Changed>(payload_.get()); }
    const std::vector<DraftEdit>* grouped() const {
        const auto* grouped = std::get_if<Grouped>(payload_.get());
        return grouped ? &grouped->edits : nullptr;
    }

    // Whether both are copies of one entry, not merely equal.
    bool sharesPayload(const DraftEdit& other) const { return payload_ == other.payload_; }

    friend bool operator==(const DraftEdit& a, const DraftEdit& b) {
        return a.payload_ == b.payload_ || *a.payload_ == *b.payload_;
    }

  private:
    struct Added {
        Mark mark;
        friend bool operator==(const Added&, const Added&) = default;
    };
    struct Grouped {
        std::vector<DraftEdit> edits;
        friend bool operator==(const Grouped&, const Grouped&) = default;
    };
    using Payload = std::variant<Added, Erased, Changed, Grouped>;
    explicit DraftEdit(Payload payload) : payload_(std::make_shared<const Payload>(std::move(payload))) {}

    std::shared_ptr<const Payload> payload_;
};

// A draft's undo or redo log, oldest first; its versions share what they do not change.
using EditLog = ChunkedList<DraftEdit>;

} // namespace orvi
