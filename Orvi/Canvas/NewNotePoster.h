#pragma once

#include "Orvi/Canvas/CanvasTarget.h"
#include "OrviCore/Drawing/DrawingDraft.h"

#include <QCoroTask>

#include <optional>

namespace orvi {

// Posts a canvas's drawing as a new note of a conversation or to a person; the notes service
// implements it. Answers the conversation that holds the note, none when the post failed or one
// was already running for the target.
class NewNotePoster {
  public:
    virtual ~NewNotePoster() = default;

    virtual QCoro::Task<std::optional<EntityID<ConversationKind>>> post(DrawingDraft draft,
                                                                        CanvasTarget target) = 0;
};

} // namespace orvi
