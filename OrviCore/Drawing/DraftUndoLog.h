#pragma once

#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Json/Json.h"

#include <vector>

// The undo log of the saved-draft file. An added or changed mark is stored by its id only and found
// again among the pending marks or the marks a stored erase removed; only the marks an erase removed
// and a mark as it was before a change travel inside the records.
namespace orvi::DraftUndoLog {

json::Value write(const std::vector<DraftEdit>& log);

// The entries that can be rebuilt, in stored order; one that cannot is dropped on its own. JSON
// problems at any depth are recorded on the reader.
std::vector<DraftEdit> read(const json::Reader& records, const std::vector<Mark>& pending);

} // namespace orvi::DraftUndoLog
