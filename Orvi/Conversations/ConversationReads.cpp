#include "Orvi/Conversations/ConversationReads.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/Canvas/Stores/StoredCanvasDrafts.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Outbox/Outbox.h"
#include "Orvi/Outbox/OutboxScheduler.h"
#include "Orvi/Services/ConversationRepository.h"

#include <algorithm>

namespace orvi {

namespace {

// What a call answers once the reads have stopped: the caller ends quietly.
std::unexpected<NoteFailure> stopped() {
    return std::unexpected(NoteFailure(CancellationError{}));
}

BoundedStream<Change> endedChanges() {
    auto [stream, sink] = BoundedStream<Change>::make(1);
    sink.finish();
    return std::move(stream);
}

const std::string compositeWord = NoteRepository::word(NoteRepository::Part::composite);

} // namespace

ConversationReads::ConversationReads(NoteRepository& notes, Outbox& outbox,
                                     std::weak_ptr<OutboxScheduler> scheduler, StoredCanvasDrafts& drafts,
                                     std::optional<ProfileRepository> profiles,
                                     std::shared_ptr<ConversationRepository> conversations,
                                     std::optional<GroupRepository> groups, Clock clock)
    : notes_(notes), outbox_(outbox), scheduler_(std::move(scheduler)), drafts_(drafts),
      profiles_(std::move(profiles)), conversations_(std::move(conversations)), groups_(std::move(groups)),
      clock_(clock ? std::move(clock) : Clock(ContinuousClock::now)) {}

void ConversationReads::end() {
    tasks_.end();
}

QCoro::Task<std::optional<Conversation>> ConversationReads::conversation(ConversationID id) {
    const auto held = tasks_.hold();
    if (!held || !conversations_) {
        co_return std::nullopt;
    }
    const auto cached = co_await conversations_->cachedConversations();
    const auto found = std::ranges::find(cached, id, &Conversation::conversationId);
    if (found == cached.end()) {
        co_return std::nullopt;
    }
    co_return *found;
}

QCoro::Task<std::optional<Profile>> ConversationReads::ownProfile() {
    const auto held = tasks_.hold();
    if (!held || !profiles_) {
        co_return std::nullopt;
    }
    auto own = co_await profiles_->context().storage.cachedProfile();
    co_return own ? std::move(*own) : std::nullopt;
}

QCoro::Task<std::optional<PeerProfile>> ConversationReads::peerProfile(EntityID<UserKind> userId) {
    const auto held = tasks_.hold();
    if (!held || !profiles_) {
        co_return std::nullopt;
    }
    auto peer = co_await profiles_->context().storage.cachedPeerProfile(std::move(userId));
    co_return peer ? std::move(*peer) : std::nullopt;
}

QCoro::Task<std::optional<std::string>> ConversationReads::me() {
    auto own = co_await ownProfile();
    if (!own) {
        co_return std::nullopt;
    }
    co_return std::move(own->userId);
}

std::optional<ConversationReading::Instant> ConversationReads::lastRead(const ConversationID& id) const {
    const auto found = reads_.find(id);
    if (found == reads_.end() || found->second.generation != notes_.context().generation()) {
        return std::nullopt;
    }
    return found->second.at;
}

void ConversationReads::recordRead(const ConversationID& id) {
    reads_.insert_or_assign(id, Read{notes_.context().generation(), clock_()});
}

BoundedStream<Change> ConversationReads::outboxChanges() {
    return tasks_.token().isCancelled() ? endedChanges() : outbox_.changes();
}

BoundedStream<Change> ConversationReads::commentChanges() {
    auto* comments = tasks_.token().isCancelled() ? nullptr : notes_.comments();
    return comments ? comments->changes() : endedChanges();
}

BoundedStream<std::vector<Conversation>> ConversationReads::conversationChanges() {
    if (tasks_.token().isCancelled() || !conversations_) {
        auto [stream, sink] = BoundedStream<std::vector<Conversation>>::make(1);
        sink.finish();
        return std::move(stream);
    }
    return conversations_->watchConversations();
}

QCoro::Task<NoteResult<std::vector<Note>>>
ConversationReads::cachedNotes(EntityID<ConversationKind> conversationId) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return stopped();
    }
    co_return co_await notes_.cachedNotes(std::move(conversationId));
}

QCoro::Task<NoteResult<std::vector<Note>>>
ConversationReads::refreshNotes(EntityID<ConversationKind> conversationId) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return stopped();
    }
    co_return co_await notes_.refreshNotes(std::move(conversationId));
}

std::vector<LiveNote> ConversationReads::liveNotes(const EntityID<ConversationKind>& conversationId) {
    if (tasks_.token().isCancelled()) {
        return {};
    }
    // The notes list marks its live notes, and so does the conversation list, which a push of a live
    // drawing or home refreshes between two reads of the notes: a note either names counts.
    std::vector<LiveNote> live = notes_.liveNotes(conversationId);
    if (conversations_) {
        const auto listed = conversations_->liveNotes();
        if (const auto found = listed.find(conversationId); found != listed.end()) {
            for (const LiveNote& note : found->second) {
                if (std::ranges::find(live, note.noteId, &LiveNote::noteId) == live.end()) {
                    live.push_back(note);
                }
            }
        }
    }
    return live;
}

QCoro::Task<std::vector<PendingRevisionRecord>> ConversationReads::pendingRevisions() {
    const auto held = tasks_.hold();
    if (!held) {
        co_return {};
    }
    auto rows = co_await outbox_.storage().pendingRevisions();
    co_return std::move(rows).value_or(std::vector<PendingRevisionRecord>());
}

QCoro::Task<NoteResult<void>> ConversationReads::retryPending(std::string pendingId) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return stopped();
    }
    auto retried = co_await outbox_.retry(std::move(pendingId));
    if (!retried) {
        co_return noteFailed(retried.error());
    }
    co_return NoteResult<void>();
}

bool ConversationReads::requestDrain() {
    const auto scheduler = scheduler_.lock();
    if (!scheduler || tasks_.token().isCancelled()) {
        return false;
    }
    scheduler->requestDrain();
    return true;
}

QCoro::Task<SendOutcome> ConversationReads::sendPending() {
    const auto held = tasks_.hold();
    if (!held) {
        co_return SendOutcome::nothingToDo;
    }
    co_return co_await outbox_.drain();
}

QCoro::Task<std::map<std::string, int64_t>> ConversationReads::commentCounts() {
    const auto held = tasks_.hold();
    if (!held || !notes_.comments()) {
        co_return {};
    }
    co_return co_await notes_.comments()->commentCounts();
}

QCoro::Task<std::optional<std::filesystem::path>>
ConversationReads::revisionComposite(EntityID<NoteKind> noteId, EntityID<RevisionKind> revisionId) {
    if (auto cached = notes_.cache().verifiedFile(revisionPartName(revisionId, compositeWord))) {
        co_return cached;
    }
    auto fetched =
        co_await notes_.partFile(std::move(noteId), std::move(revisionId), NoteRepository::Part::composite);
    if (!fetched) {
        co_return std::nullopt;
    }
    co_return std::move(*fetched);
}

QCoro::Task<std::optional<std::filesystem::path>> ConversationReads::picture(Note note,
                                                                             bool preferringNoteComposite) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return std::nullopt;
    }
    // The cached row may already know a newer revision than the note the screen holds.
    EntityID<NoteKind> noteId = note.noteId;
    if (auto cached = co_await notes_.context().storage.cachedNote(std::move(noteId));
        cached && *cached && (*cached)->currentSequence >= note.currentSequence) {
        note = std::move(**cached);
    }
    const auto noteComposite = notes_.cache().verifiedFile(notePreviewName(note.noteId));
    if (preferringNoteComposite && noteComposite) {
        co_return noteComposite;
    }
    if (!note.currentRevisionId) {
        co_return noteComposite;
    }
    EntityID<NoteKind> ofNote = note.noteId;
    EntityID<RevisionKind> revisionId(*note.currentRevisionId);
    auto revision = co_await revisionComposite(std::move(ofNote), std::move(revisionId));
    co_return revision ? revision : noteComposite;
}

QCoro::Task<std::vector<EarlierPicture>> ConversationReads::earlierPictures(Note note, size_t limit) {
    const auto held = tasks_.hold();
    if (!held || note.currentSequence < 2) {
        co_return {};
    }
    EntityID<NoteKind> noteId = note.noteId;
    auto cached = co_await notes_.context().storage.cachedRevisions(noteId);
    std::vector<Revision> revisions = std::move(cached).value_or(std::vector<Revision>());
    if (!note.isCompleteChain(revisions)) {
        auto fetched = co_await notes_.refreshRevisions(noteId);
        if (!fetched) {
            co_return {};
        }
        revisions = std::move(*fetched);
    }
    // Only this note's revisions before its current one: a list that runs ahead of the note must
    // not put the current picture among the earlier ones.
    std::erase_if(revisions, [&note](const Revision& each) {
        return each.noteId != note.noteId || each.sequence >= note.currentSequence;
    });
    std::ranges::stable_sort(revisions, std::ranges::greater(), &Revision::sequence);
    if (revisions.size() > limit) {
        revisions.resize(limit);
    }
    std::vector<EarlierPicture> pictures;
    for (const Revision& each : revisions) {
        EntityID<NoteKind> ofNote = note.noteId;
        EntityID<RevisionKind> revisionId = each.revisionId;
        if (auto file = co_await revisionComposite(std::move(ofNote), std::move(revisionId))) {
            pictures.push_back({each.revisionId, std::move(*file)});
        }
    }
    co_return pictures;
}

QCoro::Task<std::map<std::string, DrawingDraft>> ConversationReads::drafts(std::vector<std::string> keys) {
    const auto held = tasks_.hold();
    if (!held || keys.empty()) {
        co_return {};
    }
    auto drafts = co_await drafts_.savedDrafts(std::move(keys));
    co_return std::move(drafts).value_or(std::map<std::string, DrawingDraft>());
}

std::optional<std::filesystem::path> ConversationReads::draftPicture(const std::string& key) const {
    return tasks_.token().isCancelled() ? std::nullopt : drafts_.compositeURL(key);
}

QCoro::Task<std::vector<std::string>> ConversationReads::contributorIDs(Note note) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return {};
    }
    // The last revision alone may be one person's turn on a note that several drew on: every
    // revision of the note up to its current one counts.
    auto current = co_await notes_.noteContributors(note);
    auto noteId = note.noteId;
    auto cached = co_await notes_.context().storage.cachedRevisions(std::move(noteId));
    if (!cached) {
        co_return current;
    }
    auto revisions = std::move(*cached);
    std::erase_if(revisions,
                  [&note](const Revision& revision) { return revision.sequence >= note.currentSequence; });
    std::ranges::stable_sort(revisions, {}, &Revision::sequence);
    std::vector<std::string> ids;
    const auto add = [&ids](const std::vector<std::string>& authors) {
        for (const auto& author : authors) {
            if (std::ranges::find(ids, author) == ids.end()) {
                ids.push_back(author);
            }
        }
    };
    for (auto& revision : revisions) {
        auto forNote = note.noteId;
        add(co_await notes_.revisionContributors(std::move(forNote), std::move(revision), false));
    }
    add(current);
    co_return ids;
}

QCoro::Task<void> ConversationReads::prefetch(EntityID<NoteKind> noteId) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return;
    }
    co_await notes_.prefetch(std::move(noteId));
}

QCoro::Task<NoteResult<void>> ConversationReads::removeFromServer(EntityID<NoteKind> noteId,
                                                                  bool forEveryone) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return stopped();
    }
    if (!canonicalUUIDString(noteId)) {
        co_return noteFailed(DomainError::malformed());
    }
    auto endpoint = forEveryone ? Endpoint::deleteNote(noteId) : Endpoint::deleteNoteForMe(noteId);
    auto removed = co_await backendCall(notes_.context().api, std::move(endpoint), tasks_.token());
    if (!removed) {
        co_return std::unexpected(removed.error());
    }
    // Removed for the user only, the note stays hidden here should a list still name it.
    co_await notes_.forgetNote(std::move(noteId), !forEveryone);
    co_return NoteResult<void>();
}

QCoro::Task<NoteResult<void>> ConversationReads::deleteNote(EntityID<NoteKind> noteId) {
    co_return co_await removeFromServer(std::move(noteId), true);
}

QCoro::Task<NoteResult<void>> ConversationReads::removeNote(EntityID<NoteKind> noteId) {
    co_return co_await removeFromServer(std::move(noteId), false);
}

} // namespace orvi
