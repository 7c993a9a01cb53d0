#pragma once

#include "Orvi/Concurrency/BoundedStream.h"
#include "Orvi/Conversations/EarlierPicture.h"
#include "Orvi/Domain/ContinuousClock.h"
#include "Orvi/Domain/Conversation.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/Domain/Note.h"
#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Domain/Profile.h"
#include "Orvi/Outbox/SendOutcome.h"
#include "Orvi/Store/PendingRevisionRecord.h"
#include "OrviCore/Drawing/DrawingDraft.h"

#include <QCoroTask>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// The conversation screen's one way to its data: the notes, the outbox, the drafts, the pictures and
// the profiles it shows, and the two ways of getting rid of a note. Reads never fail: what cannot be
// read answers empty or none, so the screen shows what it has. Main thread.
class ConversationReading {
  public:
    using ConversationID = EntityID<ConversationKind>;
    using Instant = ContinuousClock::time_point;

    virtual ~ConversationReading() = default;

    // The cached conversation of that id.
    virtual QCoro::Task<std::optional<Conversation>> conversation(ConversationID id) = 0;
    // The signed-in user's id, from the cached own profile.
    virtual QCoro::Task<std::optional<std::string>> me() = 0;

    // When the conversation's notes were last read from the server, on the continuous clock.
    virtual std::optional<Instant> lastRead(const ConversationID& id) const = 0;
    // Records a successful server read of the conversation's notes now.
    virtual void recordRead(const ConversationID& id) = 0;
    // The continuous clock the reads are recorded on.
    virtual Instant continuousNow() const = 0;

    // A signal after changes of the outbox, or of the comments; only the newest while the reader is
    // busy. The comments' stream ends at once without a comment store.
    virtual BoundedStream<Change> outboxChanges() = 0;
    virtual BoundedStream<Change> commentChanges() = 0;
    // The cached conversation list at once, then again after every change of it (a push's refresh,
    // home's); only the newest while the reader is busy. Ends at once without a conversation list.
    virtual BoundedStream<std::vector<Conversation>> conversationChanges() = 0;

    // The newest first; the second fails as the server read did, but answers the cached notes offline.
    virtual QCoro::Task<NoteResult<std::vector<Note>>>
    cachedNotes(EntityID<ConversationKind> conversationId) = 0;
    virtual QCoro::Task<NoteResult<std::vector<Note>>>
    refreshNotes(EntityID<ConversationKind> conversationId) = 0;
    // The conversation's notes being drawn live now.
    virtual std::vector<LiveNote> liveNotes(const EntityID<ConversationKind>& conversationId) = 0;
    // Every row of the outbox in any state, oldest first.
    virtual QCoro::Task<std::vector<PendingRevisionRecord>> pendingRevisions() = 0;
    // A blocked row back into the queue; any other is left.
    virtual QCoro::Task<NoteResult<void>> retryPending(std::string pendingId) = 0;
    // Holds work that outlives the screen asking for it (a new note's post tried again) until it
    // ends; the reads' owner waits for it before the services go.
    virtual void startOutliving(QCoro::Task<> work) = 0;
    // Asks the scheduler for a drain; false when the scheduler is gone.
    virtual bool requestDrain() = 0;
    // One drain of the outbox.
    virtual QCoro::Task<SendOutcome> sendPending() = 0;
    // Comments per note; empty without a comment store.
    virtual QCoro::Task<std::map<std::string, int64_t>> commentCounts() = 0;

    // The note's current composite picture, preferring the note's own (rendered here while it is
    // being posted) when asked; may download.
    virtual QCoro::Task<std::optional<std::filesystem::path>> picture(Note note,
                                                                      bool preferringNoteComposite) = 0;
    // The composite pictures of the revisions before the note's current one, newest first, at most
    // `limit`; may read the revision list from the server and download.
    virtual QCoro::Task<std::vector<EarlierPicture>> earlierPictures(Note note, size_t limit) = 0;
    // The stored drafts of the keys that exist and decode.
    virtual QCoro::Task<std::map<std::string, DrawingDraft>> drafts(std::vector<std::string> keys) = 0;
    // The composite picture of the draft under `key`, when its file exists.
    virtual std::optional<std::filesystem::path> draftPicture(const std::string& key) const = 0;
    // Who drew on the note, in any revision up to its current one, by user id in order of first
    // mark; from the cache only.
    virtual QCoro::Task<std::vector<std::string>> contributorIDs(Note note) = 0;
    // Fetches what opening the note needs; never fails.
    virtual QCoro::Task<void> prefetch(EntityID<NoteKind> noteId) = 0;
    // The cached own profile, and another person's cached profile.
    virtual QCoro::Task<std::optional<Profile>> ownProfile() = 0;
    virtual QCoro::Task<std::optional<PeerProfile>> peerProfile(EntityID<UserKind> userId) = 0;

    // Deletes the note for everyone, or removes it for the user only (then it stays hidden here),
    // and forgets it locally. An id that is not canonical fails `malformed` and sends nothing.
    virtual QCoro::Task<NoteResult<void>> deleteNote(EntityID<NoteKind> noteId) = 0;
    virtual QCoro::Task<NoteResult<void>> removeNote(EntityID<NoteKind> noteId) = 0;
};

} // namespace orvi
