#pragma once

#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/Domain/Conversation.h"
#include "Orvi/Domain/Group.h"
#include "Orvi/Domain/Note.h"
#include "Orvi/Domain/Profile.h"
#include "Orvi/Domain/Relationship.h"
#include "Orvi/Domain/Revision.h"
#include "Orvi/Store/PendingRevisionRecord.h"
#include "Orvi/Store/ReadConnectionPool.h"
#include "Orvi/Store/SQLite/SQLiteConnection.h"
#include "Orvi/Store/StorageError.h"
#include "Orvi/Store/StoreFile.h"
#include "Orvi/Store/StoreModel.h"
#include "OrviCore/Concurrency/SerialExecutor.h"
#include "OrviCore/Drawing/NoteComment.h"

#include <QCoroTask>
#include <QThreadPool>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace orvi {

template <class T> using StoreTask = QCoro::Task<std::expected<T, StorageError>>;

// The app's on-device database: one SQLite file, opened and brought to the newest model version at
// start. Reads run on a pool of read-only connections, each in a transaction of its own; writes run
// one at a time, in arrival order, on the one writer connection, each in a transaction that commits
// or rolls back as a whole. Every failure reaches callers as a StorageError. Dropping the store
// waits for the reads and writes it started: none of them outlives it.
class Storage {
  public:
    using ConnectionSetup = StoreFile::ConnectionSetup;

    // Opens the store, creating it or migrating it step by step to the last of `models` (oldest
    // first). Synchronous.
    static std::expected<std::unique_ptr<Storage>, StorageError> open(const std::filesystem::path& storeURL,
                                                                      const std::vector<StoreModel>& models,
                                                                      ConnectionSetup setup = {});
    ~Storage();

    const std::filesystem::path& storeURL() const { return storeURL_; }

    // A body takes the connection and returns a std::expected of its value, failing with a
    // StorageError or an SQLiteError.
    template <class Body>
    using BodyValue = typename std::invoke_result_t<Body&, SQLiteConnection&>::value_type;

    template <class Body> StoreTask<BodyValue<Body>> perform(Body body) {
        return runOn(readThreads_, [this, body = std::move(body)]() mutable {
            return collect<BodyValue<Body>>(
                [this](const ReadConnectionPool::Body& each) { return readers_.read(each); }, body);
        });
    }
    template <class Body> StoreTask<BodyValue<Body>> write(Body body) {
        return runOn(writerThread_, [this, body = std::move(body)]() mutable {
            return collect<BodyValue<Body>>([this](const WriteBody& each) { return runWrite(each); }, body);
        });
    }
    // Deletes every row of every entity, all or nothing.
    StoreTask<void> wipe();

    // Pending revisions, drafts, hidden notes and sync marks.
    StoreTask<std::optional<DraftRecord>> draft(std::string key);
    StoreTask<void> saveDraft(DraftRecord draft);
    StoreTask<void> removeDraft(std::string key);
    StoreTask<void> enqueuePendingRevision(PendingRevisionRecord record);
    // In queue order: oldest first, then by id. Without a state, every entry.
    StoreTask<std::vector<PendingRevisionRecord>> pendingRevisions(std::optional<PendingState> state = {});
    // The notes with an entry that is queued or being sent, read without the entries themselves.
    StoreTask<std::set<std::string>> waitingNoteIds();
    StoreTask<void> removePendingRevision(std::string pendingId);
    StoreTask<std::optional<PendingRevisionRecord>> pendingRevision(std::string pendingId);
    // Queues the record, captures the note's live comments for it and takes the sent marks out of
    // the saved draft's pending marks, all in one write.
    StoreTask<void> enqueuePendingRevision(PendingRevisionRecord record, std::string draftKey,
                                           std::set<std::string> sentMarkIds);
    StoreTask<void> hideNote(EntityID<NoteKind> noteId);
    StoreTask<void> unhideNote(EntityID<NoteKind> noteId);
    StoreTask<std::set<std::string>> hiddenNoteIds();
    StoreTask<void> setLastSync(std::string resource, int64_t at);
    StoreTask<std::optional<int64_t>> lastSync(std::string resource);

    // Notes cache.
    StoreTask<std::optional<Note>> cachedNote(EntityID<NoteKind> noteId);
    // Most recently updated first.
    StoreTask<std::vector<Note>> cachedNotes(EntityID<ConversationKind> conversationId);
    StoreTask<void> storeNote(Note note, int64_t cachedAt);
    // Makes the conversation's cached notes these; the notes dropped go with their revisions.
    StoreTask<void> storeNotes(std::vector<Note> notes, EntityID<ConversationKind> conversationId,
                               int64_t cachedAt);
    StoreTask<void> removeCachedNote(EntityID<NoteKind> noteId);
    // Lowest sequence first.
    StoreTask<std::vector<Revision>> cachedRevisions(EntityID<NoteKind> noteId);
    StoreTask<void> storeRevision(Revision revision, int64_t cachedAt);
    // Makes the note's cached revisions these; an empty list changes nothing.
    StoreTask<void> storeRevisions(std::vector<Revision> revisions, EntityID<NoteKind> noteId,
                                   int64_t cachedAt);
    StoreTask<std::set<std::string>> currentRevisionIds();
    struct ActivityShape {
        int64_t notesCreated = 0;
        // The most revisions the user authored on any one note; none when they authored none.
        std::optional<int64_t> mostRevisionsOnANote{};
        friend bool operator==(const ActivityShape&, const ActivityShape&) = default;
    };
    StoreTask<ActivityShape> activityShape(EntityID<UserKind> userId);

    // Profile cache.
    StoreTask<void> storeCachedProfile(Profile profile, int64_t cachedAt);
    StoreTask<std::optional<Profile>> cachedProfile();
    StoreTask<void> storeCachedPeerProfile(PeerProfile profile, int64_t cachedAt);
    StoreTask<std::optional<PeerProfile>> cachedPeerProfile(EntityID<UserKind> userId);

    // Conversation cache.
    struct CachedConversationRow {
        Conversation conversation;
        int64_t cachedAt = 0;
        friend bool operator==(const CachedConversationRow&, const CachedConversationRow&) = default;
    };
    // Most recently updated first, then by id.
    StoreTask<std::vector<CachedConversationRow>> cachedConversationRows();
    // Makes the cache hold exactly these conversations; the notes of those dropped stay.
    StoreTask<void> replaceCachedConversations(std::vector<CachedConversationRow> rows);
    // What becomes of a cached conversation that a new list lacks: the row kept, as changed, or none
    // for the conversation to go with its notes. Runs on the store's writer thread.
    using UnlistedConversation = std::function<std::optional<CachedConversationRow>(CachedConversationRow)>;
    // Makes the cache the listed conversations, each keeping the later of its cached and listed update
    // times, beside what `unlisted` keeps of the others. One write, reading the cache as it writes, so
    // that nothing cached in between is lost to it.
    StoreTask<void> mergeCachedConversations(std::vector<CachedConversationRow> listed,
                                             UnlistedConversation unlisted);
    StoreTask<void> updateCachedStreak(EntityID<ConversationKind> conversationId, Streak streak);
    StoreTask<void> markConversationInaccessible(EntityID<ConversationKind> conversationId);
    // The conversation with all its cached notes and their revisions.
    StoreTask<void> removeCachedConversation(EntityID<ConversationKind> conversationId);

    // Group, relationship and invitation cache.
    struct CachedGroup {
        GroupDetail detail;
        bool accessible = true;
        friend bool operator==(const CachedGroup&, const CachedGroup&) = default;
    };
    StoreTask<void> storeCachedGroup(GroupDetail group, int64_t refreshedAt);
    StoreTask<std::optional<CachedGroup>> cachedGroup(EntityID<ConversationKind> conversationId);
    StoreTask<void> markGroupInaccessible(EntityID<ConversationKind> conversationId);
    StoreTask<void> replaceCachedGroupMembers(EntityID<ConversationKind> conversationId,
                                              std::vector<GroupMember> members);
    // Earliest joined first, then by user id.
    StoreTask<std::vector<GroupMember>> cachedGroupMembers(EntityID<ConversationKind> conversationId);
    StoreTask<void> replaceCachedRelationships(std::vector<Relationship> relationships);
    StoreTask<std::vector<Relationship>> cachedRelationships();
    StoreTask<void> replaceCachedInvitations(std::vector<InvitationSummary> invitations);
    // Each active exactly when not revoked and `now` is before its expiry; only an active one keeps
    // its url.
    StoreTask<std::vector<InvitationSummary>> cachedInvitations(int64_t now);

    // Stored comments.
    enum class ComposeOutcome { stored, threadFull };
    // Saved comments by sequence, then the rest; each by client time, then id.
    StoreTask<std::vector<NoteComment>> commentThread(EntityID<NoteKind> noteId);
    // By client time, then id.
    StoreTask<std::vector<NoteComment>> comments(EntityID<NoteKind> noteId, std::vector<CommentState> states);
    // The queued comments, and the captured ones whose pending revision is gone; by note, client
    // time, then id.
    StoreTask<std::vector<NoteComment>> commentsToSend();
    StoreTask<std::vector<NoteComment>> capturedComments(std::string pendingId);
    StoreTask<ComposeOutcome> composeComment(NoteComment comment, bool skipRoomCheck, int64_t receivedAt);
    // Whether a row was added: a repeat or a full live room adds none.
    StoreTask<bool> receiveLiveComment(NoteComment comment, int64_t receivedAt);
    StoreTask<void> storeSavedComments(std::vector<NoteComment> comments, EntityID<NoteKind> noteId,
                                       int64_t receivedAt);
    StoreTask<int64_t> queueLiveComments(EntityID<NoteKind> noteId);
    // Queues the live comments of notes that exist on the server.
    StoreTask<int64_t> queueStrandedLiveComments();
    StoreTask<void> discardLiveComments(EntityID<NoteKind> noteId);
    // Accepted comments are saved; the rest of the revision's captured ones are queued when the
    // server sent a list, blocked when it sent none.
    StoreTask<void> settleCapturedComments(EntityID<NoteKind> noteId, std::string pendingId,
                                           std::optional<std::vector<std::string>> acceptedIds);
    StoreTask<void> requeueCapturedComments(std::string pendingId);
    StoreTask<void> releaseCapturedComments(std::string pendingId);
    StoreTask<void> setCommentState(CommentState state, EntityID<NoteKind> noteId,
                                    std::vector<std::string> commentIds);
    StoreTask<void> recordCommentPost(EntityID<NoteKind> noteId, std::vector<std::string> sentIds,
                                      std::vector<std::string> acceptedIds,
                                      std::vector<NoteComment> returned);
    // Every blocked comment, and any whose state reads as blocked, becomes queued.
    StoreTask<int64_t> requeueBlockedComments();
    StoreTask<void> pruneSavedComments(EntityID<NoteKind> noteId, std::set<std::string> keeping);

    // Comment helpers that run inside a write already under way, on its connection.
    static std::expected<void, StorageError>
    captureLiveComments(SQLiteConnection& db, const EntityID<NoteKind>& noteId, const std::string& pendingId);
    static std::expected<void, StorageError> forgetComments(SQLiteConnection& db,
                                                            const std::vector<std::string>& noteIds);
    static std::expected<std::optional<NoteComment>, StorageError>
    commentRow(SQLiteConnection& db, const std::string& noteId, const std::string& commentId);
    static std::expected<bool, StorageError> liveRoomHasSpace(SQLiteConnection& db, const std::string& noteId,
                                                              std::string_view body);

    // Comment summaries and read state.
    StoreTask<std::map<std::string, CommentSummary>> commentSummaries();
    StoreTask<void> storeCommentSummaries(std::vector<CommentSummary> summaries,
                                          std::vector<std::string> removing);
    StoreTask<std::map<std::string, int64_t>> commentReadTimes();
    // Read up to the later of `at` and the note's latest summarised comment.
    StoreTask<void> markCommentsRead(EntityID<NoteKind> noteId, int64_t at);
    // Stored comment rows per note, in any state.
    StoreTask<std::map<std::string, int64_t>> commentCounts();

  private:
    using WriteBody = std::function<std::expected<void, StorageError>(SQLiteConnection&)>;

    Storage(std::filesystem::path storeURL, std::vector<std::string> entityNames, SQLiteConnection writer);
    std::expected<void, StorageError> runWrite(const WriteBody& body);

    // Runs `body` through `run` (a read or a write) and hands back its value, its failure converted.
    template <class Value, class Run, class Body>
    static std::expected<Value, StorageError> collect(Run run, Body& body) {
        std::optional<std::expected<Value, StorageError>> result;
        auto done = run([&](SQLiteConnection& db) -> std::expected<void, StorageError> {
            auto value = body(db);
            if (!value) {
                return std::unexpected(StorageError::make(value.error()));
            }
            if constexpr (std::is_void_v<Value>) {
                result.emplace();
            } else {
                result.emplace(std::move(*value));
            }
            return {};
        });
        if (!done) {
            return std::unexpected(done.error());
        }
        return std::move(*result);
    }

    const std::filesystem::path storeURL_;
    // In model order, for the wipe.
    const std::vector<std::string> entityNames_;
    SQLiteConnection writer_;
    ReadConnectionPool readers_;
    // The threads of the reads, of the store's own so that it can wait for those it queued: a read
    // still queued when the store goes would run on its connections after them.
    QThreadPool readThreads_;
    // Declared last, so that it finishes the writes still queued before the writer closes.
    SerialExecutor writerThread_;
};

} // namespace orvi
