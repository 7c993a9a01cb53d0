#include "OrviCore/Drawing/DraftEdit.h"

namespace orvi {

const Mark* DraftEdit::added() const {
    const auto* added = std::get_if<Added>(payload_.get());
    return added ? &added->mark : nullptr;
}

const std::vector<DraftEdit>* DraftEdit::grouped() const {
    const auto* grouped = std::get_if<Grouped>(payload_.get());
    return grouped ? &grouped->edits : nullptr;
}

} // namespace orvi
