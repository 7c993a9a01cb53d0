#pragma once

#include "Orvi/Conversations/ConversationReading.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/Services/GroupRepository.h"
#include "Orvi/Services/ProfileRepository.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace orvi {

class ConversationRepository;
class NoteRepository;
class Outbox;
class OutboxScheduler;
class StoredCanvasDrafts;

// The conversation screen's reads over the app's shared services: the note repository, the outbox
// and its scheduler (held weakly: the reads never keep it alive), the canvas drafts, and the profile,
// conversation and group repositories when the app has them. It keeps, in memory only, when each
// conversation's notes were last read from the server in the current session: a read of an earlier
// session says nothing of a store that a sign-out has emptied since. Its callers may outlive the services:
// their owner ends it, which waits for the calls in flight, before releasing them; later calls answer empty,
// none or cancelled. Main thread.
class ConversationReads final : public ConversationReading {
  public:
    using Clock = std::function<Instant()>;

    // The draft store and the repositories outlive the reads. The clock defaults to
    // the continuous clock.
    ConversationReads(NoteRepository& notes, Outbox& outbox, std::weak_ptr<OutboxScheduler> scheduler,
                      StoredCanvasDrafts& drafts, std::optional<ProfileRepository> profiles,
                      std::shared_ptr<ConversationRepository> conversations,
                      std::optional<GroupRepository> groups, Clock clock = ContinuousClock::now);

    // Refuses further calls and waits, running the event loop, until those in flight have ended.
    void end();

    NoteRepository& notes() const { return notes_; }
    Outbox& outbox() const { return outbox_; }
    const std::optional<ProfileRepository>& profiles() const { return profiles_; }
    const std::optional<GroupRepository>& groups() const { return groups_; }

    QCoro::Task<std::optional<Conversation>> conversation(ConversationID id) override;
    QCoro::Task<std::optional<std::string>> me() override;
    std::optional<Instant> lastRead(const ConversationID& id) const override;
    void recordRead(const ConversationID& id) override;
    Instant continuousNow() const override { return clock_(); }
    BoundedStream<Change> outboxChanges() override;
    BoundedStream<Change> commentChanges() override;
    BoundedStream<std::vector<Conversation>> conversationChanges() override;
    QCoro::Task<NoteResult<std::vector<Note>>>
    cachedNotes(EntityID<ConversationKind> conversationId) override;
    QCoro::Task<NoteResult<std::vector<Note>>>
    refreshNotes(EntityID<ConversationKind> conversationId) override;
    std::vector<LiveNote> liveNotes(const EntityID<ConversationKind>& conversationId) override;
    QCoro::Task<std::vector<PendingRevisionRecord>> pendingRevisions() override;
    QCoro::Task<NoteResult<void>> retryPending(std::string pendingId) override;
    void startOutliving(QCoro::Task<> work) override { tasks_.start(std::move(work)); }
    bool requestDrain() override;
    QCoro::Task<SendOutcome> sendPending() override;
    QCoro::Task<std::map<std::string, int64_t>> commentCounts() override;
    QCoro::Task<std::optional<std::filesystem::path>> picture(Note note,
                                                              bool preferringNoteComposite) override;
    QCoro::Task<std::vector<EarlierPicture>> earlierPictures(Note note, size_t limit) override;
    QCoro::Task<std::map<std::string, DrawingDraft>> drafts(std::vector<std::string> keys) override;
    std::optional<std::filesystem::path> draftPicture(const std::string& key) const override;
    QCoro::Task<std::vector<std::string>> contributorIDs(Note note) override;
    QCoro::Task<void> prefetch(EntityID<NoteKind> noteId) override;
    QCoro::Task<std::optional<Profile>> ownProfile() override;
    QCoro::Task<std::optional<PeerProfile>> peerProfile(EntityID<UserKind> userId) override;
    QCoro::Task<NoteResult<void>> deleteNote(EntityID<NoteKind> noteId) override;
    QCoro::Task<NoteResult<void>> removeNote(EntityID<NoteKind> noteId) override;

  private:
    // The revision's composite from the verified cache, else downloaded; none when neither works.
    QCoro::Task<std::optional<std::filesystem::path>> revisionComposite(EntityID<NoteKind> noteId,
                                                                        EntityID<RevisionKind> revisionId);
    QCoro::Task<NoteResult<void>> removeFromServer(EntityID<NoteKind> noteId, bool forEveryone);

    NoteRepository& notes_;
    Outbox& outbox_;
    std::weak_ptr<OutboxScheduler> scheduler_;
    StoredCanvasDrafts& drafts_;
    std::optional<ProfileRepository> profiles_;
    std::shared_ptr<ConversationRepository> conversations_;
    std::optional<GroupRepository> groups_;
    Clock clock_;
    struct Read {
        uint64_t generation = 0;
        Instant at;
    };
    std::unordered_map<ConversationID, Read> reads_;
    TaskScope tasks_;
};

} // namespace orvi
