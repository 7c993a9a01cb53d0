#pragma once

#include "Orvi/Concurrency/BoundedStream.h"
#include "Orvi/Domain/DomainError.h"
#include "Orvi/Domain/PendingFailure.h"
#include "Orvi/Outbox/NoteCommentStore.h"
#include "Orvi/Outbox/OutboxNotes.h"
#include "Orvi/Outbox/RevisionPublishing.h"
#include "Orvi/Outbox/SendOutcome.h"
#include "Orvi/Store/Storage.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvi {

// The durable queue between a user's send and the revision on the server. A send is a pending row
// of marks, written before any network work; a drain takes the rows oldest first, one at a time,
// re-reads each note, publishes only the marks it does not hold yet, and removes the row once the
// server has them all. Every failure ends in a row state and a stored reason; once a row of a note
// cannot go out, the note's later rows wait for the next drain. Main thread: the state below is
// touched there only, and calls made while a drain waits run in between.
class Outbox {
  public:
    using Clock = std::function<int64_t()>;

    struct SentNote {
        EntityID<NoteKind> noteId;
        bool isNew = false; // it was the note's first revision
        friend bool operator==(const SentNote&, const SentNote&) = default;
    };

    // How many publish attempts one row gets in one pass when the note keeps moving.
    static constexpr int restartsPerPass = 3;
    // From this attempt on, a server error blocks the row instead of waiting.
    static constexpr int64_t stuckAfterAttempts = 5;
    static constexpr int64_t maxDeltaBytes = 2097152;
    static constexpr int64_t maxImages = 32;

    // The store, the notes, the publisher and the comment store outlive the outbox. The clock
    // defaults to the wall clock. Without a comment store, captured comments neither travel nor are
    // told about.
    Outbox(Storage& storage, OutboxNotes& notes, RevisionPublishing& publisher, Clock now = {},
           NoteCommentStore* comments = nullptr);

    // Writes the marks as a queued row, captures the note's live comments for it and takes the
    // marks out of the draft saved under `draftKey` (by default the note id), all in one write.
    QCoro::Task<std::expected<PendingRevisionRecord, DomainError>>
    enqueue(EntityID<NoteKind> noteId, int64_t baseSequence, std::vector<Mark> marks,
            std::optional<std::string> liveSessionId, std::optional<std::string> roomId,
            std::optional<std::string> draftKey);

    // A signal after every change of rows, keeping only the newest undelivered one.
    BoundedStream<Change> changes();
    // How many times the rows have changed: rows read while it stays the same are still current.
    uint64_t changeCount() const { return changeCount_; }
    // Every note whose row went out, keeping the newest 8 undelivered.
    BoundedStream<SentNote> sentNotes();

    // A blocked row goes back to the queue with a fresh count of attempts; any other is left.
    QCoro::Task<std::expected<void, DomainError>> retry(std::string pendingId);
    // A blocked row is removed, its captured comments back in the note's open discussion; any other
    // is left.
    QCoro::Task<std::expected<void, DomainError>> discard(std::string pendingId);
    // At launch: rows a previous run left being sent go back to the queue.
    QCoro::Task<void> requeueInterrupted();
    // Joins the drain under way (asking one more pass of it) or starts one.
    QCoro::Task<SendOutcome> drain();
    // The same without waiting for it, for a caller that may go before the drain ends.
    void startDrain() { drainCalls_.start(drain()); }
    // Whether any row exists in any state; a failed read counts as none.
    QCoro::Task<bool> hasPendingRows();

    // The marks a row will publish: the pending marks of its payload, or none when it is unreadable.
    static std::optional<std::vector<Mark>> marks(const PendingRevisionRecord& row);

    Storage& storage() const { return storage_; }

  private:
    // `cancelled`: the send's owner is going, and the attempt does not count.
    enum class RowOutcome { sent, retryLater, blocked, unauthorized, cancelled };
    struct Restart {
        DomainError error;
    };
    using SendAttempt = std::variant<RowOutcome, Restart>;
    struct Run {
        SendOutcome outcome = SendOutcome::nothingToDo;
    };

    QCoro::Task<void> runInto(std::shared_ptr<Run> run);
    QCoro::Task<SendOutcome> runDrain();
    QCoro::Task<SendOutcome> drainRevisions();
    QCoro::Task<SendAttempt> send(PendingRevisionRecord& row, const std::vector<Mark>& marks);
    QCoro::Task<RowOutcome> recordFailure(PendingRevisionRecord& row, DomainError error);
    QCoro::Task<void> update(PendingRevisionRecord& row, PendingState state,
                             std::optional<PendingFailure> failure);
    QCoro::Task<SendAttempt> finishRow(const PendingRevisionRecord& row);
    void notifyChanges();
    // Captured comments of the row that will not travel with it go out on their own.
    QCoro::Task<void> requeueComments(const PendingRevisionRecord& row);
    void announceSent(const PendingRevisionRecord& row);

    Storage& storage_;
    OutboxNotes& notes_;
    RevisionPublishing& publisher_;
    Clock now_;
    NoteCommentStore* comments_;
    std::shared_ptr<Run> current_;
    bool again_ = false;
    // The last queue time handed out, so that overlapping enqueues still queue in call order.
    int64_t lastCreatedAt_ = 0;
    std::vector<BoundedStream<Change>::Sink> watchers_;
    uint64_t changeCount_ = 0;
    std::vector<BoundedStream<SentNote>::Sink> sentWatchers_;
    TaskScope drainCalls_;
    // The one drain pass under way; it goes first, so that the calls waiting for it end.
    TaskScope runs_;
};

} // namespace orvi
