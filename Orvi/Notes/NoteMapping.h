#pragma once

#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/API/Bodies/RevisionBodies.h"
#include "Orvi/Domain/Note.h"
#include "Orvi/Domain/Revision.h"

namespace orvi::NoteMapping {

// Every field one to one; the colour's signed 32 bits read back as the unsigned ARGB value, and
// the comment summary left to the comment store.
Note note(const api::NoteDTO& dto);
// Every field but the sticker count.
Revision revision(const api::RevisionDTO& dto);

} // namespace orvi::NoteMapping
