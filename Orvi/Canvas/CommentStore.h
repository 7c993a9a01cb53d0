#pragma once

#include "OrviCore/Drawing/DraftEdit.h"

#include <QCoroTask>

#include <string>

namespace orvi {

// The note comments kept on the phone, as far as the canvas asks them; the notes service
// implements it.
class CommentStore {
  public:
    virtual ~CommentStore() = default;

    // The ids of the note's comments captured from a live session and not sent yet.
    virtual QCoro::Task<IdSet> capturedCommentIDs(std::string noteId) = 0;
};

} // namespace orvi
