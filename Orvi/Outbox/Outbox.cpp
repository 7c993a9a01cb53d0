#include "Orvi/Outbox/Outbox.h"

#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Domain/MarkAuthor.h"
#include "Orvi/Domain/WallClock.h"
#include "OrviCore/Drawing/DraftEnvelope.h"
#include "OrviCore/Drawing/DrawingTool.h"
#include "OrviCore/Wire/RevisionBatcher.h"

#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <set>
#include <unordered_map>

namespace orvi {

Q_LOGGING_CATEGORY(outboxLog, "app.orvi.outbox")

namespace {

// The payload of a row: a draft holding the marks to send as its pending marks, and nothing else.
std::optional<std::string> payload(std::vector<Mark> marks) {
    const DrawingDraft draft(CanvasBackground::blank(), {}, std::move(marks), {}, std::nullopt, std::nullopt,
                             {}, {});
    auto encoded = DraftEnvelope::encode(draft);
    if (!encoded) {
        return std::nullopt;
    }
    return std::move(*encoded);
}

// Eraser strokes travel in no revision delta, so the note never shows them and nothing sends them.
bool travels(const Mark& mark) {
    return !(mark.ink() && mark.ink()->tool == DrawingTool::eraser);
}

bool isNotRegistered(const std::optional<std::string>& code) {
    return code == "DEVICE_NOT_REGISTERED" || code == "ACCOUNT_NOT_REGISTERED";
}

// A refusal of what the publish carried rather than of who sent it or when: the comments may be at
// fault, so the drawing goes again without them.
bool isDiscussionRefusal(const DomainError& error) {
    const auto* service = std::get_if<DomainError::Service>(&error.value);
    return service && service->status >= 400 && service->status <= 499 && service->status != 401 &&
           service->status != 408 && service->status != 429 && !isNotRegistered(service->code);
}

SendOutcome merged(SendOutcome outcome, CommentSendOutcome comments) {
    switch (comments) {
    case CommentSendOutcome::nothingQueued:
        return outcome;
    case CommentSendOutcome::settled:
        return outcome == SendOutcome::nothingToDo ? SendOutcome::drained : outcome;
    case CommentSendOutcome::retryLater:
        return SendOutcome::retry;
    case CommentSendOutcome::unauthorized:
        break;
    }
    return outcome == SendOutcome::retry ? SendOutcome::retry : SendOutcome::nothingToDo;
}

} // namespace

Outbox::Outbox(Storage& storage, OutboxNotes& notes, RevisionPublishing& publisher, Clock now,
               NoteCommentStore* comments)
    : storage_(storage), notes_(notes), publisher_(publisher),
      now_(now ? std::move(now) : Clock(wallClockMillis)), comments_(comments) {}

std::optional<std::vector<Mark>> Outbox::marks(const PendingRevisionRecord& row) {
    auto draft = DraftEnvelope::decode(row.payload);
    if (!draft) {
        return std::nullopt;
    }
    return draft->pending();
}

QCoro::Task<std::expected<PendingRevisionRecord, DomainError>>
Outbox::enqueue(EntityID<NoteKind> noteId, int64_t baseSequence, std::vector<Mark> marks,
                std::optional<std::string> liveSessionId, std::optional<std::string> roomId,
                std::optional<std::string> draftKey) {
    std::set<std::string> markIds;
    for (const auto& mark : marks) {
        markIds.insert(mark.id());
    }
    auto encoded = payload(std::move(marks));
    if (!encoded) {
        co_return std::unexpected(DomainError::storage());
    }
    const auto key = draftKey ? draftKey : canonicalUUIDString(noteId);
    if (!key) {
        co_return std::unexpected(DomainError::malformed());
    }
    auto rows = co_await storage_.pendingRevisions();
    int64_t latest = 0;
    if (rows) {
        for (const auto& row : *rows) {
            latest = std::max(latest, row.createdAt);
        }
    }
    // Queue order stays strict when the clock stands still or goes back, and when another enqueue
    // read the rows before this one's row was written.
    latest = std::max(latest, lastCreatedAt_);
    const int64_t createdAt = std::max(now_(), latest + 1);
    lastCreatedAt_ = createdAt;
    PendingRevisionRecord row{.pendingId = newLowerCaseUUID(),
                              .noteId = std::move(noteId),
                              .baseSequence = baseSequence,
                              .payload = std::move(*encoded),
                              .state = PendingState::queued,
                              .attempts = 0,
                              .lastFailure = std::nullopt,
                              .liveSessionId = std::move(liveSessionId),
                              .roomId = std::move(roomId),
                              .createdAt = createdAt,
                              .updatedAt = createdAt};
    auto written = co_await storage_.enqueuePendingRevision(row, *key, std::move(markIds));
    if (!written) {
        co_return std::unexpected(DomainError::storage());
    }
    notifyChanges();
    co_return row;
}

BoundedStream<Change> Outbox::changes() {
    auto [stream, sink] = BoundedStream<Change>::make(1);
    std::erase_if(watchers_, [](const auto& each) { return !each.isOpen(); });
    watchers_.push_back(std::move(sink));
    return std::move(stream);
}

BoundedStream<Outbox::SentNote> Outbox::sentNotes() {
    auto [stream, sink] = BoundedStream<SentNote>::make(8);
    std::erase_if(sentWatchers_, [](const auto& each) { return !each.isOpen(); });
    sentWatchers_.push_back(std::move(sink));
    return std::move(stream);
}

void Outbox::notifyChanges() {
    ++changeCount_;
    std::erase_if(watchers_, [](const auto& each) { return !each.yield(Change{}); });
}

void Outbox::announceSent(const PendingRevisionRecord& row) {
    const SentNote sent{row.noteId, row.baseSequence == 0};
    std::erase_if(sentWatchers_, [&sent](const auto& each) { return !each.yield(sent); });
}

QCoro::Task<std::expected<void, DomainError>> Outbox::retry(std::string pendingId) {
    auto row = co_await storage_.pendingRevision(std::move(pendingId));
    if (!row) {
        co_return std::unexpected(DomainError::storage());
    }
    if (!*row || (*row)->state != PendingState::blocked) {
        co_return std::expected<void, DomainError>();
    }
    auto record = **row;
    record.state = PendingState::queued;
    record.attempts = 0;
    record.lastFailure.reset();
    record.updatedAt = now_();
    auto written = co_await storage_.enqueuePendingRevision(std::move(record));
    if (!written) {
        co_return std::unexpected(DomainError::storage());
    }
    notifyChanges();
    co_return std::expected<void, DomainError>();
}

QCoro::Task<std::expected<void, DomainError>> Outbox::discard(std::string pendingId) {
    auto row = co_await storage_.pendingRevision(pendingId);
    if (!row) {
        co_return std::unexpected(DomainError::storage());
    }
    if (!*row || (*row)->state != PendingState::blocked) {
        co_return std::expected<void, DomainError>();
    }
    auto removed = co_await storage_.removePendingRevision(pendingId);
    if (!removed) {
        co_return std::unexpected(DomainError::storage());
    }
    notifyChanges();
    if (comments_) {
        co_await storage_.releaseCapturedComments(std::move(pendingId));
        comments_->notifyWatchers();
    }
    co_return std::expected<void, DomainError>();
}

QCoro::Task<void> Outbox::requeueInterrupted() {
    auto rows = co_await storage_.pendingRevisions(PendingState::sending);
    if (rows) {
        for (auto row : *rows) {
            row.state = PendingState::queued;
            co_await storage_.enqueuePendingRevision(std::move(row));
        }
    }
    notifyChanges();
}

QCoro::Task<bool> Outbox::hasPendingRows() {
    auto rows = co_await storage_.pendingRevisions();
    co_return rows && !rows->empty();
}

QCoro::Task<SendOutcome> Outbox::drain() {
    if (current_) {
        again_ = true;
        auto run = current_;
        co_await runs_.idle();
        co_return run->outcome;
    }
    auto run = std::make_shared<Run>();
    current_ = run;
    // Held here rather than by the caller, whose going must not end the pass that others joined.
    runs_.start(runInto(run));
    co_await runs_.idle();
    current_.reset();
    if (again_) {
        again_ = false;
        co_return co_await drain();
    }
    co_return run->outcome;
}

QCoro::Task<void> Outbox::runInto(std::shared_ptr<Run> run) {
    run->outcome = co_await runDrain();
}

QCoro::Task<SendOutcome> Outbox::runDrain() {
    again_ = false;
    while (true) {
        auto outcome = co_await drainRevisions();
        // Going, the queued comments also wait for the next run.
        if (comments_ && !runs_.token().isCancelled()) {
            const auto sent = co_await comments_->sendQueued();
            outcome = merged(outcome, sent);
        }
        if (!again_ || runs_.token().isCancelled()) {
            co_return outcome;
        }
        again_ = false;
    }
}

QCoro::Task<SendOutcome> Outbox::drainRevisions() {
    auto rows = co_await storage_.pendingRevisions();
    if (!rows || rows->empty()) {
        co_return SendOutcome::nothingToDo;
    }
    std::set<std::string> waiting;
    bool retryLater = false;
    for (auto& row : *rows) {
        if (runs_.token().isCancelled()) {
            co_return SendOutcome::retry; // going: the rows left stay queued for the next run
        }
        if (waiting.contains(row.noteId)) {
            continue;
        }
        const auto stored = row.lastFailure ? fromRawValue<PendingFailure>(*row.lastFailure) : std::nullopt;
        if (row.state == PendingState::blocked && stored != PendingFailure::compatibility) {
            waiting.insert(row.noteId);
            continue;
        }
        const auto queued = marks(row);
        if (!queued || (queued->empty() && row.baseSequence != 0)) {
            co_await update(row, PendingState::blocked, PendingFailure::device);
            waiting.insert(row.noteId);
            continue;
        }
        const PendingState before = row.state;
        row.attempts += 1;
        co_await update(row, PendingState::sending, stored);

        std::optional<RowOutcome> outcome;
        for (int restarts = 0; !outcome; ++restarts) {
            auto attempt = co_await send(row, *queued);
            if (const auto* finished = std::get_if<RowOutcome>(&attempt)) {
                outcome = *finished;
            } else if (restarts == restartsPerPass) {
                auto error = std::get<Restart>(attempt).error;
                outcome = co_await recordFailure(row, std::move(error));
            }
        }
        if (*outcome == RowOutcome::sent) {
            continue;
        }
        if (*outcome == RowOutcome::cancelled) {
            // A send cut short by its owner's end is no failed attempt: the row waits for the next run
            // as it was, and so do the rows after it.
            row.attempts -= 1;
            co_await update(row, before, stored);
            co_return SendOutcome::retry;
        }
        waiting.insert(row.noteId);
        retryLater = retryLater || *outcome == RowOutcome::retryLater;
    }
    if (retryLater) {
        co_return SendOutcome::retry;
    }
    co_return waiting.empty() ? SendOutcome::drained : SendOutcome::nothingToDo;
}

QCoro::Task<Outbox::SendAttempt> Outbox::send(PendingRevisionRecord& row, const std::vector<Mark>& marks) {
    auto noteId = row.noteId;
    auto content = co_await notes_.currentContent(std::move(noteId));
    if (!content) {
        auto error = domainError(content.error());
        if (!error) {
            co_return RowOutcome::cancelled;
        }
        co_return co_await recordFailure(row, std::move(*error));
    }
    std::unordered_map<std::string, const Mark*> onNote;
    for (const auto& mark : content->drawing.marks) {
        onNote[mark.id()] = &mark;
    }
    for (const auto& mark : marks) {
        const auto found = onNote.find(mark.id());
        if (found == onNote.end()) {
            continue;
        }
        const auto held = MarkAuthor::of(*found->second);
        const auto queued = MarkAuthor::of(mark);
        if (held.userID != queued.userID || held.deviceID != queued.deviceID) {
            qCCritical(outboxLog) << "A queued mark's ID is already used by another author";
            co_await update(row, PendingState::blocked, PendingFailure::device);
            co_return RowOutcome::blocked;
        }
    }

    std::vector<std::vector<Mark>> batches;
    if (marks.empty()) {
        // An empty first revision gives a new note drawn without marks its start.
        if (content->note.currentSequence != 0) {
            co_await requeueComments(row);
            co_return co_await finishRow(row);
        }
        batches.emplace_back();
    } else {
        std::vector<Mark> fresh;
        for (const auto& mark : marks) {
            if (travels(mark) && !onNote.contains(mark.id())) {
                fresh.push_back(mark);
            }
        }
        if (fresh.empty()) {
            co_await requeueComments(row);
            co_return co_await finishRow(row);
        }
        auto split = RevisionBatcher::split(content->drawing.aspectRatio(), fresh, maxDeltaBytes, maxImages);
        if (!split) {
            co_await update(row, PendingState::blocked, PendingFailure::device);
            co_return RowOutcome::blocked;
        }
        batches = std::move(*split);
    }

    std::vector<NoteComment> captured;
    if (comments_) {
        auto pendingId = row.pendingId;
        auto read = co_await storage_.capturedComments(std::move(pendingId));
        captured = read ? std::move(*read) : std::vector<NoteComment>{};
    }
    auto roomId = row.roomId;
    if (!roomId) {
        const auto inRoom =
            std::ranges::find_if(captured, [](const auto& each) { return each.roomId.has_value(); });
        roomId = inRoom == captured.end() ? std::nullopt : inRoom->roomId;
    }

    int64_t base = content->note.currentSequence;
    for (auto& marksOfBatch : batches) {
        // The comments go with the first batch only.
        RevisionBatch batch{.noteId = row.noteId,
                            .baseSequence = base,
                            .marks = std::move(marksOfBatch),
                            .liveSessionId = row.liveSessionId,
                            .roomId = roomId,
                            .comments = std::exchange(captured, {})};
        const bool carried = !batch.comments.empty();
        auto published = co_await publisher_.publishRevision(std::move(batch));
        if (published) {
            base = published->sequence;
            if (carried) {
                auto noteId = row.noteId;
                auto pendingId = row.pendingId;
                auto accepted = published->acceptedCommentIds;
                co_await storage_.settleCapturedComments(std::move(noteId), std::move(pendingId),
                                                         std::move(accepted));
                comments_->notifyWatchers();
            }
            continue;
        }
        const auto failed = domainError(published.error().failure);
        if (!failed) {
            co_return RowOutcome::cancelled;
        }
        auto error = *failed;
        const auto* service = std::get_if<DomainError::Service>(&error.value);
        if (service && service->status == 409 && service->code == "REVISION_FORMAT_UNSUPPORTED") {
            // The server decides which format a conversation takes; ask it again next time.
            notes_.forgetRevisionFormat(content->note.conversationId);
            co_await update(row, PendingState::blocked, PendingFailure::compatibility);
            co_return RowOutcome::blocked;
        }
        // The note moved on, or an upload address expired on the way: start again from a fresh read.
        if ((service && service->status == 409) || published.error().uploadRefused) {
            co_return Restart{error};
        }
        if (carried && isDiscussionRefusal(error)) {
            qCInfo(outboxLog) << "Outbox send refused with a discussion attached; sending the drawing alone";
            co_await requeueComments(row);
            co_return Restart{error};
        }
        co_return co_await recordFailure(row, std::move(error));
    }
    co_return co_await finishRow(row);
}

QCoro::Task<void> Outbox::requeueComments(const PendingRevisionRecord& row) {
    if (!comments_) {
        co_return;
    }
    auto pendingId = row.pendingId;
    co_await storage_.requeueCapturedComments(std::move(pendingId));
    comments_->notifyWatchers();
}

QCoro::Task<Outbox::SendAttempt> Outbox::finishRow(const PendingRevisionRecord& row) {
    co_await storage_.removePendingRevision(row.pendingId);
    notifyChanges();
    announceSent(row);
    co_return RowOutcome::sent;
}

QCoro::Task<Outbox::RowOutcome> Outbox::recordFailure(PendingRevisionRecord& row, DomainError error) {
    const auto* service = std::get_if<DomainError::Service>(&error.value);
    qCInfo(outboxLog, "Outbox send failed: status %ld code %s",
           static_cast<long>(service ? service->status : 0),
           service && service->code ? service->code->c_str() : "-");

    struct Mapped {
        PendingState state;
        PendingFailure failure;
        RowOutcome outcome;
    };
    const auto serverError = [&row]() {
        return row.attempts < stuckAfterAttempts
                   ? Mapped{PendingState::queued, PendingFailure::offline, RowOutcome::retryLater}
                   : Mapped{PendingState::blocked, PendingFailure::stuck, RowOutcome::blocked};
    };
    Mapped mapped = serverError();
    if (std::holds_alternative<DomainError::Offline>(error.value)) {
        mapped = {PendingState::queued, PendingFailure::offline, RowOutcome::retryLater};
    } else if (std::holds_alternative<DomainError::Storage>(error.value) ||
               std::holds_alternative<DomainError::Malformed>(error.value)) {
        mapped = {PendingState::blocked, PendingFailure::device, RowOutcome::blocked};
    } else if (service && service->status >= 400 && service->status <= 499) {
        if (service->status == 401 || (service->status == 403 && isNotRegistered(service->code))) {
            mapped = {PendingState::queued, PendingFailure::offline, RowOutcome::unauthorized};
        } else if (service->status == 408 || service->status == 409 || service->status == 429) {
            mapped = {PendingState::queued, PendingFailure::conflict, RowOutcome::retryLater};
        } else {
            mapped = {PendingState::blocked, PendingFailure::rejected, RowOutcome::blocked};
        }
    }
    co_await update(row, mapped.state, mapped.failure);
    co_return mapped.outcome;
}

QCoro::Task<void> Outbox::update(PendingRevisionRecord& row, PendingState state,
                                 std::optional<PendingFailure> failure) {
    row.state = state;
    row.lastFailure = failure ? std::optional<std::string>(rawValue(*failure)) : std::nullopt;
    row.updatedAt = now_();
    // A failed write leaves the stored state as it was; the next pass reads that.
    co_await storage_.enqueuePendingRevision(row);
    notifyChanges();
}

} // namespace orvi
