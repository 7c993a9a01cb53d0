#include "Orvi/Notes/NoteRepository.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/API/BodyRecords.h"
#include "Orvi/Domain/CanonicalUUID.h"

#include <algorithm>

// The plain reads: a conversation's notes, one note and its revisions, each written through to the
// local store while the session that asked is still the current one and answered from it offline.
namespace orvi {

namespace {

bool isOffline(const NoteFailure& failure) {
    return domainError(failure) == DomainError::offline();
}

} // namespace

std::vector<LiveNote> NoteRepository::liveNotes(const EntityID<ConversationKind>& conversationId) {
    const std::lock_guard guard(liveLock_);
    const auto found = live_.find(conversationId);
    return found == live_.end() ? std::vector<LiveNote>{} : found->second;
}

QCoro::Task<NoteResult<std::vector<Note>>>
NoteRepository::cachedNotes(EntityID<ConversationKind> conversationId) {
    auto stored = co_await context_.storage.cachedNotes(std::move(conversationId));
    if (!stored) {
        co_return noteFailed(DomainError::offline());
    }
    if (stored->empty()) {
        co_return NoteResult<std::vector<Note>>(std::move(*stored));
    }
    const auto hidden = co_await context_.storage.hiddenNoteIds();
    std::erase_if(*stored,
                  [&hidden](const Note& each) { return hidden && hidden->contains(each.noteId.rawValue); });
    co_return NoteResult<std::vector<Note>>(std::move(*stored));
}

QCoro::Task<NoteResult<std::vector<Note>>>
NoteRepository::refreshNotes(EntityID<ConversationKind> conversationId) {
    if (!canonicalUUIDString(conversationId)) {
        co_return noteFailed(DomainError::malformed());
    }
    const uint64_t generation = context_.generation();
    auto endpoint = Endpoint::notes(conversationId);
    auto answer =
        co_await backendRequest<api::NoteListDTO>(context_.api, std::move(endpoint), context_.cancellation);
    if (!answer) {
        if (isOffline(answer.error())) {
            co_return co_await cachedNotes(std::move(conversationId));
        }
        co_return std::unexpected(answer.error());
    }
    const auto hidden = co_await context_.storage.hiddenNoteIds();
    std::vector<Note> visible;
    std::vector<LiveNote> live;
    std::vector<CommentSummary> summaries;
    std::vector<std::string> withoutSummary;
    for (const auto& body : answer->notes) {
        auto note = api::note(body);
        // A note being drawn live is shown by the live session, and its thread is the room's.
        if (note.live) {
            live.push_back({note.noteId, EntityID<ConversationKind>(conversationId),
                            note.live->startedByUserId, note.live->startedAt});
            continue;
        }
        if (body.comments) {
            summaries.push_back(api::commentSummary(*body.comments, note.noteId));
        } else {
            withoutSummary.push_back(note.noteId.rawValue);
        }
        if (!hidden || !hidden->contains(note.noteId.rawValue)) {
            visible.push_back(std::move(note));
        }
    }
    {
        const std::lock_guard guard(liveLock_);
        live_[conversationId] = std::move(live);
    }
    const int64_t cachedAt = context_.now();
    if (context_.generation() == generation) {
        auto rows = visible;
        auto conversation = conversationId;
        auto stored =
            co_await context_.storage.storeNotes(std::move(rows), std::move(conversation), cachedAt);
        checkCacheWrite(stored);
        notifyChanges();
    }
    if (comments_ && context_.generation() == generation) {
        // A failed write leaves the summaries as they were; the next refresh writes them again.
        co_await context_.storage.storeCommentSummaries(std::move(summaries), std::move(withoutSummary));
        comments_->notifyWatchers();
    }
    std::ranges::stable_sort(visible, std::ranges::greater{}, &Note::updatedAt);
    co_return NoteResult<std::vector<Note>>(std::move(visible));
}

QCoro::Task<NoteResult<Note>> NoteRepository::note(EntityID<NoteKind> noteId) {
    if (!canonicalUUIDString(noteId)) {
        co_return noteFailed(DomainError::malformed());
    }
    auto fetchedId = noteId;
    auto fetched = co_await fetchNote(std::move(fetchedId), context_.generation());
    if (fetched || !isOffline(fetched.error())) {
        co_return fetched;
    }
    auto stored = co_await context_.storage.cachedNote(std::move(noteId));
    if (!stored || !*stored) {
        co_return noteFailed(DomainError::offline());
    }
    co_return NoteResult<Note>(std::move(**stored));
}

QCoro::Task<NoteResult<Note>> NoteRepository::fetchNote(EntityID<NoteKind> noteId, uint64_t generation) {
    auto endpoint = Endpoint::note(noteId);
    auto answer =
        co_await backendRequest<api::NoteDTO>(context_.api, std::move(endpoint), context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    if (answer->noteId != noteId) {
        co_return noteFailed(DomainError::malformed());
    }
    auto note = api::note(*answer);
    // A note being drawn live changes under the session; only a settled one is cached.
    if (!note.live) {
        auto stored = note;
        co_await storeNote(std::move(stored), generation);
    }
    co_return NoteResult<Note>(std::move(note));
}

QCoro::Task<void> NoteRepository::storeNote(Note note, uint64_t generation) {
    const int64_t cachedAt = context_.now();
    if (context_.generation() != generation) {
        co_return;
    }
    auto stored = co_await context_.storage.storeNote(std::move(note), cachedAt);
    checkCacheWrite(stored);
    notifyChanges();
}

BoundedStream<Change> NoteRepository::changes() {
    auto [stream, sink] = BoundedStream<Change>::make(1);
    const std::lock_guard guard(watchersLock_);
    std::erase_if(watchers_, [](const auto& each) { return !each.isOpen(); });
    watchers_.push_back(std::move(sink));
    return std::move(stream);
}

void NoteRepository::notifyChanges() {
    const std::lock_guard guard(watchersLock_);
    std::erase_if(watchers_, [](const auto& each) { return !each.yield(Change{}); });
}

QCoro::Task<void> NoteRepository::storeRevisions(std::vector<Revision> revisions, EntityID<NoteKind> noteId,
                                                 uint64_t generation) {
    const int64_t cachedAt = context_.now();
    if (context_.generation() != generation) {
        co_return;
    }
    auto stored = co_await context_.storage.storeRevisions(std::move(revisions), std::move(noteId), cachedAt);
    checkCacheWrite(stored);
}

QCoro::Task<NoteResult<std::vector<Revision>>> NoteRepository::fetchRevisions(EntityID<NoteKind> noteId) {
    if (!canonicalUUIDString(noteId)) {
        co_return noteFailed(DomainError::malformed());
    }
    auto endpoint = Endpoint::revisions(noteId);
    auto list = co_await backendRequest<api::RevisionListDTO>(context_.api, std::move(endpoint),
                                                              context_.cancellation);
    if (!list) {
        co_return std::unexpected(list.error());
    }
    std::vector<Revision> revisions;
    for (const auto& each : list->revisions) {
        revisions.push_back(api::revision(each));
    }
    std::ranges::stable_sort(revisions, {}, &Revision::sequence);
    co_return NoteResult<std::vector<Revision>>(std::move(revisions));
}

QCoro::Task<NoteResult<std::vector<Revision>>> NoteRepository::refreshRevisions(EntityID<NoteKind> noteId) {
    const uint64_t generation = context_.generation();
    auto id = noteId;
    auto revisions = co_await fetchRevisions(std::move(id));
    if (!revisions) {
        if (!isOffline(revisions.error())) {
            co_return std::unexpected(revisions.error());
        }
        auto cached = co_await context_.storage.cachedRevisions(std::move(noteId));
        co_return NoteResult<std::vector<Revision>>(cached ? std::move(*cached) : std::vector<Revision>{});
    }
    auto stored = *revisions;
    co_await storeRevisions(std::move(stored), std::move(noteId), generation);
    co_return revisions;
}

QCoro::Task<NoteResult<void>> NoteRepository::deleteRevision(EntityID<NoteKind> noteId,
                                                             EntityID<RevisionKind> revisionId) {
    if (!canonicalUUIDString(noteId) || !canonicalUUIDString(revisionId)) {
        co_return noteFailed(DomainError::malformed());
    }
    auto endpoint = Endpoint::deleteRevision(noteId, revisionId);
    CancellationToken cancellation = context_.cancellation;
    auto deleted = co_await context_.api.send(std::move(endpoint), std::move(cancellation));
    if (!deleted) {
        co_return std::unexpected(noteFailure(deleted.error()));
    }
    removePartFiles(revisionId);
    // The note and its list moved on; failures of these reads leave the cache as it was.
    auto id = noteId;
    co_await note(std::move(id));
    co_await refreshRevisions(std::move(noteId));
    co_return NoteResult<void>();
}

void NoteRepository::removePartFiles(const EntityID<RevisionKind>& revisionId) const {
    for (const auto part : {Part::delta, Part::overlay, Part::composite}) {
        cache().remove(revisionPartName(revisionId, word(part)));
    }
}

QCoro::Task<void> NoteRepository::forgetNote(EntityID<NoteKind> noteId, bool hidden) {
    auto ofNote = noteId;
    auto revisions = co_await context_.storage.cachedRevisions(std::move(ofNote));
    if (revisions) {
        for (const auto& each : *revisions) {
            removePartFiles(each.revisionId);
        }
    }
    cache().remove(notePreviewName(noteId));
    auto cachedId = noteId;
    auto removed = co_await context_.storage.removeCachedNote(std::move(cachedId));
    if (!removed) {
        logCacheWriteFailure();
    } else {
        auto id = noteId;
        auto marking =
            hidden ? context_.storage.hideNote(std::move(id)) : context_.storage.unhideNote(std::move(id));
        auto marked = co_await std::move(marking);
        checkCacheWrite(marked);
    }
    if (comments_) {
        auto forgetting = context_.storage.write(
            [noteId](SQLiteConnection& db) { return Storage::forgetComments(db, {noteId}); });
        co_await std::move(forgetting);
        comments_->notifyWatchers();
    }
}

} // namespace orvi
