#pragma once

#include "Orvi/Concurrency/BoundedStream.h"
#include "Orvi/Domain/EntityID.h"
#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Drawing/NoteComment.h"

#include <QCoroTask>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvi {

// What storing a comment written on the canvas came to.
enum class CommentFiling { stored, threadFull, failed };

// The note comments kept on this computer, as far as the canvas asks them; the notes service
// implements it over the local store. Reads that fail answer nothing; writes that fail are ignored
// unless they answer.
class CommentStore {
  public:
    virtual ~CommentStore() = default;

    // The ids of the note's comments captured from a live session and not sent yet.
    virtual QCoro::Task<IdSet> capturedCommentIDs(EntityID<NoteKind> noteId) = 0;

    // A signal after every change of comments, keeping only the newest undelivered one.
    virtual BoundedStream<Change> changes() = 0;
    virtual void notifyWatchers() = 0;
    // Asks for a send of the comments waiting to go.
    virtual void scheduleSend() const = 0;
    // The wall clock, in milliseconds since 1970.
    virtual int64_t now() const = 0;

    // The note's comments in thread order.
    virtual QCoro::Task<std::vector<NoteComment>> commentThread(EntityID<NoteKind> noteId) = 0;
    // Per note, the time its thread was last read.
    virtual QCoro::Task<std::map<std::string, int64_t>> commentReadTimes() = 0;
    // Read up to the later of `at` and the note's newest comment.
    virtual QCoro::Task<void> markCommentsRead(EntityID<NoteKind> noteId, int64_t at) = 0;
    // A comment written here: queued for the server, or kept live in the room it was written in.
    virtual QCoro::Task<CommentFiling> storeComment(NoteComment comment, bool queued, int64_t receivedAt) = 0;
    // Every blocked comment waits to go again, and a send is asked for when there were any.
    virtual QCoro::Task<void> requeueBlocked() = 0;

    // The comments of a live room.
    // A peer's comment; false when it was not added (a repeat, a full room or a failure).
    virtual QCoro::Task<bool> storeLiveComment(NoteComment comment, int64_t receivedAt) = 0;
    // The note's live comments become queued for the server; how many did.
    virtual QCoro::Task<int64_t> queueLiveComments(EntityID<NoteKind> noteId) = 0;
    virtual QCoro::Task<void> deleteLiveComments(EntityID<NoteKind> noteId) = 0;
    // The note's live and captured comments written from that device, in thread order.
    virtual QCoro::Task<std::vector<NoteComment>> ownLiveComments(EntityID<NoteKind> noteId,
                                                                  std::string deviceId) = 0;
    // Reads the note's thread from the server into the store; a failure leaves it as it was.
    virtual QCoro::Task<void> fetchThread(EntityID<ConversationKind> conversationId,
                                          EntityID<NoteKind> noteId) = 0;
};

} // namespace orvi
