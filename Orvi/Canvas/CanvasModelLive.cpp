#include "Orvi/Canvas/CanvasModel.h"

namespace orvi {

void CanvasModel::resumeLive() {
    if (!services_.live || !loaded_ || followingLive_ || !note_ || !openedNoteID_) {
        return;
    }
    services_.live->join(note_->conversationId, *openedNoteID_);
    assign(followingLive_, true);
}

void CanvasModel::stopFollowingLive() {
    if (followingLive_ && openedNoteID_) {
        services_.live->leave(*openedNoteID_, draft_.hasUnsavedWork());
    }
    assign(followingLive_, false);
    // A post or a leave ended the hold already, telling whether the note was posted.
    if (services_.freshNote && !left_) {
        services_.freshNote->end(false);
    }
}

void CanvasModel::hearIdeaRoll(IdeaAudience audience, int64_t index) {
    assign(heardIdeaRoll_, HeardIdeaRoll{audience, index, ++heardRolls_});
}

} // namespace orvi
