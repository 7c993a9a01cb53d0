#pragma once

#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Json/Json.h"
#include "OrviCore/Json/Sink.h"

#include <string_view>
#include <vector>

// The undo log of the saved-draft file. An added or changed mark is stored by its id only and found
// again among the pending marks or the marks a stored erase removed; only the marks an erase removed
// and a mark as it was before a change travel inside the records.
namespace orvi::DraftUndoLog {

// The draft never nests groups itself; a file may nest them this many levels deep, and the writer
// refuses a log the reader would refuse, so that a saved draft always loads.
inline constexpr int maxGroupDepth = 32;
inline constexpr std::string_view nestedTooDeeply = "edit groups nested too deeply";

// Whether the log nests groups more than maxGroupDepth levels deep.
bool nestsTooDeeply(const std::vector<DraftEdit>& log);

// The log as an array.
void write(json::Sink& out, const std::vector<DraftEdit>& log);
json::Value write(const std::vector<DraftEdit>& log);

// The entries that can be rebuilt, in stored order; one that cannot is dropped on its own. JSON
// problems at any depth are recorded on the reader.
std::vector<DraftEdit> read(const json::Reader& records, const std::vector<Mark>& pending);

} // namespace orvi::DraftUndoLog
