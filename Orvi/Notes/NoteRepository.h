#pragma once

#include "Orvi/API/Bodies/RevisionBodies.h"
#include "Orvi/Concurrency/BoundedStream.h"
#include "Orvi/Domain/Conversation.h"
#include "Orvi/Domain/Note.h"
#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Domain/Revision.h"
#include "Orvi/Media/DownloadCoalescer.h"
#include "Orvi/Media/MediaRepository.h"
#include "Orvi/Outbox/NoteCommentStore.h"
#include "Orvi/Outbox/OutboxNotes.h"
#include "Orvi/Outbox/RevisionPartNames.h"
#include "Orvi/Services/ReadContext.h"
#include "Orvi/Store/FileStore.h"

#include <QCoroTask>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvi {

// The app's one service for notes and their revisions. Reads ask the backend, map the answer,
// write it through to the local store while the session that asked is still the current one, and
// answer even when that write fails; a drawing is the chain of its revisions' deltas, each read
// from the verified file cache or downloaded once. The outbox's publisher reads the content it
// publishes on and writes the published note through here. Main thread; its small tables are each
// under a lock of their own, held for one lookup or change.
class NoteRepository : public OutboxNotes {
  public:
    enum class Part { delta, overlay, composite };

    struct DirectConversation {
        EntityID<ConversationKind> conversationId;
        bool created = false;
    };

    static constexpr int64_t grantLifetimeMillis = 60000;
    static constexpr int64_t formatLifetimeMillis = 86400000;

    // The context, the media repository, the file store and the comment store outlive it. Without
    // a comment store, comment summaries and the comments of forgotten notes are left alone.
    NoteRepository(ReadContext context, MediaRepository& media, const FileStore& files,
                   NoteCommentStore* comments = nullptr);

    // The conversation's notes that carried a live state at its last list refresh.
    std::vector<LiveNote> liveNotes(const EntityID<ConversationKind>& conversationId);
    // The conversation's notes as the local store holds them, newest first, hidden ones left out.
    QCoro::Task<NoteResult<std::vector<Note>>> cachedNotes(EntityID<ConversationKind> conversationId);
    // The conversation's notes from the backend, newest first, without hidden and live ones; the
    // local store's when the backend cannot be reached.
    QCoro::Task<NoteResult<std::vector<Note>>> refreshNotes(EntityID<ConversationKind> conversationId);
    // One note from the backend, or from the local store when it cannot be reached.
    QCoro::Task<NoteResult<Note>> note(EntityID<NoteKind> noteId);
    // The note's revisions from the backend, written through; the cached ones when offline.
    QCoro::Task<NoteResult<std::vector<Revision>>> refreshRevisions(EntityID<NoteKind> noteId);
    QCoro::Task<NoteResult<void>> deleteRevision(EntityID<NoteKind> noteId,
                                                 EntityID<RevisionKind> revisionId);
    // Removes the note's cached rows, part files and comments, and hides it for the user when asked
    // (else shows it again); never fails.
    QCoro::Task<void> forgetNote(EntityID<NoteKind> noteId, bool hidden);
    // Who drew the note's current revision, from the local cache only; none on any miss.
    QCoro::Task<std::vector<std::string>> noteContributors(Note note);
    // Who drew the revision; none on any failure.
    QCoro::Task<std::vector<std::string>> revisionContributors(EntityID<NoteKind> noteId, Revision revision,
                                                               bool allowDownload);
    // Fetches what showing the note needs ahead of time; never fails.
    QCoro::Task<void> prefetch(EntityID<NoteKind> noteId);

    // The note with its drawing, read from the backend, the drawing cut at `upTo` when given.
    QCoro::Task<NoteResult<NoteContent>> content(EntityID<NoteKind> noteId, std::optional<std::string> upTo);
    // The same from the local store and file cache only.
    QCoro::Task<NoteResult<NoteContent>> localContent(EntityID<NoteKind> noteId,
                                                      std::optional<std::string> upTo);
    // Online, falling back to the local store when the backend cannot be reached.
    QCoro::Task<NoteResult<NoteContent>> contentOrLocal(EntityID<NoteKind> noteId);
    QCoro::Task<NoteResult<std::vector<Revision>>> fetchRevisions(EntityID<NoteKind> noteId);
    // The local file of a revision's overlay or composite picture.
    QCoro::Task<NoteResult<std::filesystem::path>> partFile(EntityID<NoteKind> noteId,
                                                            EntityID<RevisionKind> revisionId, Part part);
    QCoro::Task<void> storeNote(Note note, uint64_t generation) override;
    // A signal after the store took in notes: a list or a note from the server, or one this device
    // sent. Only the newest while the reader is busy.
    BoundedStream<Change> changes();
    // The lowest revision format the conversation's devices read, asked again after a day.
    QCoro::Task<NoteResult<int64_t>> minimumRevisionFormat(EntityID<ConversationKind> conversationId,
                                                           bool ignoringCache);

    QCoro::Task<NoteResult<DirectConversation>> openDirectConversation(EntityID<UserKind> peerUserId);
    // The roll-backs of a new note's posting; their answers are ignored.
    QCoro::Task<void> deleteCreatedNote(EntityID<NoteKind> noteId);
    QCoro::Task<void> deleteCreatedDirectConversation(EntityID<UserKind> peerUserId);
    QCoro::Task<NoteResult<Note>> createNote(EntityID<ConversationKind> conversationId,
                                             std::optional<std::string> backgroundMediaId,
                                             std::optional<uint32_t> backgroundColor);

    QCoro::Task<NoteResult<NoteContent>> currentContent(EntityID<NoteKind> noteId) override;
    void forgetRevisionFormat(const EntityID<ConversationKind>& conversationId) override;
    // Empties the tables of live notes and of revision formats, which hold the old account's
    // conversations after a sign-out.
    void forgetSessionTables();

    // Uploads a killed run left staged; run once at launch, before anything is sent.
    void removeStagedUploads() const;

    const MediaCache& cache() const { return media_.cache(); }
    const FileStore& files() const { return files_; }
    const ReadContext& context() const { return context_; }
    MediaRepository& media() const { return media_; }
    // None when the app runs without a comment store.
    NoteCommentStore* comments() const { return comments_; }
    static std::string word(Part part);
    // Whether a downloaded part may be what it says: its size, and for a picture its format.
    static std::expected<void, DomainError> checkPartFile(const std::filesystem::path& file,
                                                          std::string_view word);

  private:
    struct Grant {
        int64_t fetchedAt = 0;
        api::RevisionDownloadDTO answer;
    };
    struct Compatibility {
        int64_t minimumVersion = 0;
        int64_t fetchedAt = 0;
    };

    QCoro::Task<NoteResult<std::vector<Mark>>>
    assembleMarks(EntityID<NoteKind> noteId, std::vector<Revision> revisions, bool allowDownload);
    QCoro::Task<NoteResult<std::string>> deltaData(Revision revision, EntityID<NoteKind> noteId,
                                                   bool allowDownload);
    QCoro::Task<NoteResult<std::vector<Mark>>> localPictures(std::vector<Mark> marks,
                                                             EntityID<NoteKind> noteId,
                                                             EntityID<RevisionKind> revisionId,
                                                             bool allowDownload);
    QCoro::Task<NoteResult<std::filesystem::path>>
    downloadPart(EntityID<NoteKind> noteId, EntityID<RevisionKind> revisionId, std::string word,
                 std::string name, std::optional<std::string> expectedSHA256, CancellationToken cancellation);
    // From the verified cache, or else (when allowed) downloaded once however many ask.
    QCoro::Task<NoteResult<std::filesystem::path>>
    cachedPart(EntityID<NoteKind> noteId, EntityID<RevisionKind> revisionId, std::string word,
               std::string name, std::optional<std::string> expectedSHA256, bool allowDownload);
    QCoro::Task<NoteResult<api::RevisionDownloadDTO>> grant(EntityID<NoteKind> noteId,
                                                            EntityID<RevisionKind> revisionId, bool fresh);
    QCoro::Task<NoteResult<CanvasBackground>> background(const Note& note, bool allowDownload,
                                                         std::optional<std::filesystem::path>& file);
    QCoro::Task<void> applyPreviewBound();
    // The note from the backend, written through under `generation` unless it is being drawn live.
    QCoro::Task<NoteResult<Note>> fetchNote(EntityID<NoteKind> noteId, uint64_t generation);
    void removePartFiles(const EntityID<RevisionKind>& revisionId) const;
    void notifyChanges();
    // The prefetch's steps; false when one failed.
    QCoro::Task<bool> warmCaches(EntityID<NoteKind> noteId);
    QCoro::Task<void> storeRevisions(std::vector<Revision> revisions, EntityID<NoteKind> noteId,
                                     uint64_t generation);

    ReadContext context_;
    MediaRepository& media_;
    const FileStore& files_;
    NoteCommentStore* comments_;
    DownloadCoalescer parts_;
    std::mutex liveLock_;
    std::map<std::string, std::vector<LiveNote>> live_;
    std::mutex grantsLock_;
    std::map<std::string, Grant> grants_;
    std::mutex compatibilityLock_;
    std::map<std::string, Compatibility> compatibility_;
    std::mutex watchersLock_;
    std::vector<BoundedStream<Change>::Sink> watchers_;
};

} // namespace orvi
