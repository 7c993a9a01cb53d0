#include "Orvi/Notes/NoteMapping.h"

namespace orvi::NoteMapping {

Note note(const api::NoteDTO& dto) {
    Note note{.noteId = dto.noteId,
              .conversationId = dto.conversationId,
              .creatorUserId = dto.creatorUserId,
              .backgroundMediaId = dto.backgroundMediaId,
              .backgroundColor = std::nullopt,
              .currentRevisionId = dto.currentRevisionId,
              .currentSequence = dto.currentSequence,
              .createdAt = dto.createdAt,
              .updatedAt = dto.updatedAt,
              .live = std::nullopt,
              .backgroundIsPaper = dto.backgroundIsPaper.value_or(false)};
    if (dto.backgroundColor) {
        note.backgroundColor = static_cast<int64_t>(static_cast<uint32_t>(*dto.backgroundColor));
    }
    if (dto.live) {
        note.live = LiveNoteState{dto.live->startedByUserId, dto.live->startedAt, dto.live->ended};
    }
    return note;
}

Revision revision(const api::RevisionDTO& dto) {
    return {.revisionId = dto.revisionId,
            .noteId = dto.noteId,
            .sequence = dto.sequence,
            .baseSequence = dto.baseSequence,
            .authorUserId = dto.authorUserId,
            .authorDeviceId = dto.authorDeviceId,
            .liveSessionId = dto.liveSessionId,
            .roomId = dto.roomId,
            .contentHash = dto.contentHash,
            .createdAt = dto.createdAt,
            .acceptedCommentIds = dto.acceptedCommentIds};
}

} // namespace orvi::NoteMapping
