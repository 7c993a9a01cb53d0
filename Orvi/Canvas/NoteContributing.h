#pragma once

#include "Orvi/Domain/EntityID.h"
#include "OrviCore/Drawing/DrawingDraft.h"

#include <QCoroTask>

namespace orvi {

// Adds the user's marks to an existing note; the notes service implements it.
class NoteContributing {
  public:
    virtual ~NoteContributing() = default;

    // Queues the draft's marks on the note as a pending revision; answers whether it was queued.
    virtual QCoro::Task<bool> contribute(DrawingDraft draft, EntityID<NoteKind> note) = 0;
};

} // namespace orvi
