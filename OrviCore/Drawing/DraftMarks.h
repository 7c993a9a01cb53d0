#pragma once

#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Drawing/Mark.h"

#include <string>
#include <vector>

// Small list operations on marks by id, shared by the draft's operations.
namespace orvi::DraftMarks {

IdSet ids(const std::vector<Mark>& marks);
// Every mark whose id is in `ids` goes; the others keep their order.
void removeIDs(std::vector<Mark>& marks, const IdSet& ids);
void removeID(std::vector<Mark>& marks, const std::string& id);
// Every mark with the replacement's id becomes the replacement, in place.
void replaceByID(std::vector<Mark>& marks, const Mark& replacement);
// The first mark with that id, or null.
const Mark* find(const std::vector<Mark>& marks, const std::string& id);

} // namespace orvi::DraftMarks
