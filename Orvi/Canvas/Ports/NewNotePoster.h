#pragma once

#include "Orvi/Canvas/Ports/CanvasTarget.h"
#include "Orvi/Canvas/Ports/PostKeeping.h"
#include "OrviCore/Drawing/DrawingDraft.h"

#include <QCoroTask>

#include <optional>
#include <string>

namespace orvi {

// Why a new note could not be posted: its background photo was not uploaded, the note was not
// created, or its revision was not queued.
enum class NewNoteFailure { photo, create, queue };

// Posts a canvas's drawing as a new note of a conversation or to a person; the notes service
// implements it.
class NewNotePoster : public PostKeeping {
  public:
    // The conversation that holds the new note; none when the post failed (its failure is then
    // kept under the target's draft key) or one was already running for the target. A live note
    // created for the canvas becomes the new note.
    virtual QCoro::Task<std::optional<EntityID<ConversationKind>>>
    post(DrawingDraft draft, CanvasTarget target, std::optional<EntityID<NoteKind>> freshNote) = 0;
    // The failure of the last attempt under the draft key, when it failed.
    virtual std::optional<NewNoteFailure> failedAttempt(const std::string& draftKey) const = 0;
};

} // namespace orvi
