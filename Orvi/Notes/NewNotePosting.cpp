#include "Orvi/Notes/NewNotePosting.h"

#include "Orvi/Media/FileBytes.h"
#include "Orvi/Media/PhotoStore.h"
#include "Orvi/Notes/AwaitAtMostInScope.h"
#include "Orvi/Notes/NoteContributions.h"
#include "OrviCore/Drawing/DraftEnvelope.h"

namespace orvi {

namespace {

std::string createdNoteSetting(const std::string& key) {
    return "posting.created_note." + key;
}

// The note's preview from the composite of its parts made ahead, or rendered from the draft when
// their making failed; it may outlive the posting, and touches the publisher only while it lasts.
QCoro::Task<void> previewFromParts(std::shared_ptr<RevisionPublisher::PartsAhead> parts, DrawingDraft draft,
                                   EntityID<NoteKind> noteId, RevisionPublisher& publisher,
                                   CanvasPictures* pictures) {
    const auto publishesBefore = publisher.publishes(noteId);
    const auto alive = publisher.alive();
    const auto composite = co_await RevisionPublisher::compositeOf(std::move(parts));
    if (!alive) {
        co_return;
    }
    if (!composite) {
        co_await NoteContributions::storeDraftPreview(std::move(draft), std::move(noteId), publisher,
                                                      pictures);
        co_return;
    }
    publisher.storePreview(noteId, *composite, publishesBefore);
}

} // namespace

NewNotePosting::NewNotePosting(NoteRepository& notes, Outbox& outbox, RevisionPublisher& publisher,
                               CanvasDrafts& drafts, CanvasPictures* pictures, Preferences preferences,
                               OutboxScheduling* scheduler, Refresh refreshConversations)
    : notes_(notes), outbox_(outbox), publisher_(publisher), drafts_(drafts), pictures_(pictures),
      preferences_(std::move(preferences)), scheduler_(scheduler),
      refreshConversations_(std::move(refreshConversations)) {}

std::optional<NewNoteFailure> NewNotePosting::failedAttempt(const std::string& draftKey) const {
    const auto found = attempts_.find(draftKey);
    return found == attempts_.end() ? std::nullopt : found->second.failure;
}

void NewNotePosting::setAttempt(const std::string& key, std::optional<Post> post) {
    auto attempts = attempts_;
    if (post) {
        attempts[key] = *post;
    } else {
        attempts.erase(key);
    }
    assign(attempts_, std::move(attempts));
}

std::optional<std::string> NewNotePosting::createdNote(const std::string& key) const {
    auto noteId = preferences_.string(createdNoteSetting(key), "");
    return noteId.empty() ? std::nullopt : std::optional<std::string>(std::move(noteId));
}

void NewNotePosting::rememberCreatedNote(const std::string& key, const std::string& noteId) const {
    (void)preferences_.set(createdNoteSetting(key), noteId);
}

QCoro::Task<std::optional<EntityID<ConversationKind>>>
NewNotePosting::post(DrawingDraft draft, CanvasTarget target, std::optional<EntityID<NoteKind>> freshNote) {
    const auto key = target.draftKey();
    if (const auto found = attempts_.find(key); found != attempts_.end() && !found->second.failure) {
        co_return std::nullopt;
    }
    setAttempt(key, Post{});
    auto forKey = key;
    auto posted = co_await run(std::move(draft), std::move(target), std::move(forKey), std::move(freshNote));
    if (!posted) {
        setAttempt(key, Post{posted.error()});
        co_return std::nullopt;
    }
    setAttempt(key, std::nullopt);
    if (scheduler_) {
        scheduler_->requestDrain();
    } else {
        outbox_.startDrain();
    }
    co_return EntityID<ConversationKind>(*posted);
}

QCoro::Task<std::expected<std::string, NewNoteFailure>>
NewNotePosting::run(DrawingDraft draft, CanvasTarget target, std::string key,
                    std::optional<EntityID<NoteKind>> freshNote) {
    std::vector<Mark> marks = marksToSend(draft);
    std::shared_ptr<RevisionPublisher::PartsAhead> parts = startParts(draft, target, freshNote, marks);
    co_await saveDraft(draft, key);
    auto conversation = co_await conversationOf(target);
    if (!conversation) {
        co_return std::unexpected(conversation.error());
    }
    auto note = co_await obtainNote(draft, *conversation, key, freshNote);
    if (!note) {
        co_await rollBack(*conversation);
        co_return std::unexpected(note.error());
    }
    auto queued = co_await queueMarks(draft, *note, key, marks, freshNote);
    if (!queued) {
        co_await rollBack(*conversation);
        co_return std::unexpected(queued.error());
    }
    parts = handOverParts(std::move(parts), draft, *note, marks, freshNote);
    co_await storePreview(std::move(parts), draft, *note, marks);
    co_await clearAway(draft, key, *conversation);
    co_return conversation->id;
}

std::vector<Mark> NewNotePosting::marksToSend(const DrawingDraft& draft) {
    std::vector<Mark> marks;
    for (const auto& mark : draft.pending()) {
        if (!draft.sealed().contains(mark.id())) {
            marks.push_back(mark);
        }
    }
    return marks;
}

std::shared_ptr<RevisionPublisher::PartsAhead>
NewNotePosting::startParts(const DrawingDraft& draft, const CanvasTarget& target,
                           const std::optional<EntityID<NoteKind>>& freshNote,
                           const std::vector<Mark>& marks) const {
    // A new note's first revision is its marks over its paper alone: its parts are made from here
    // on, while the note is made and the post and the outbox go on.
    if (freshNote || draft.background.photo() || !(target.conversation() || target.peer())) {
        return nullptr;
    }
    return publisher_.makeParts(Drawing{draft.background, {}}, marks);
}

QCoro::Task<void> NewNotePosting::saveDraft(const DrawingDraft& draft, const std::string& key) {
    auto saving = draft;
    auto savingKey = key;
    co_await drafts_.save(std::move(saving), std::move(savingKey));
}

QCoro::Task<std::expected<NewNotePosting::Conversation, NewNoteFailure>>
NewNotePosting::conversationOf(const CanvasTarget& target) {
    if (const auto* id = target.conversation()) {
        co_return Conversation{.id = *id, .createdWithPeer = std::nullopt};
    }
    const auto* peer = target.peer();
    if (!peer) {
        co_return std::unexpected(NewNoteFailure::create);
    }
    auto userId = *peer;
    auto opened = co_await notes_.openDirectConversation(std::move(userId));
    if (!opened) {
        co_return std::unexpected(NewNoteFailure::create);
    }
    Conversation conversation{.id = opened->conversationId, .createdWithPeer = std::nullopt};
    if (opened->created) {
        conversation.createdWithPeer = *peer;
    }
    co_return conversation;
}

QCoro::Task<std::expected<void, NewNoteFailure>>
NewNotePosting::queueMarks(const DrawingDraft& draft, const Note& note, const std::string& key,
                           const std::vector<Mark>& marks,
                           const std::optional<EntityID<NoteKind>>& freshNote) {
    auto noteId = note.noteId;
    auto queuing = marks;
    auto liveSessionId = draft.liveSessionID;
    auto roomId = draft.roomID;
    auto queueKey = std::optional<std::string>(key);
    auto queued = co_await outbox_.enqueue(std::move(noteId), note.currentSequence, std::move(queuing),
                                           std::move(liveSessionId), std::move(roomId), std::move(queueKey));
    if (queued) {
        rememberCreatedNote(key, "");
        co_return std::expected<void, NewNoteFailure>();
    }
    // A note handed in is never deleted; one made for this post is.
    if (!freshNote) {
        auto created = note.noteId;
        co_await notes_.deleteCreatedNote(std::move(created));
        rememberCreatedNote(key, "");
    }
    co_return std::unexpected(NewNoteFailure::queue);
}

std::shared_ptr<RevisionPublisher::PartsAhead>
NewNotePosting::handOverParts(std::shared_ptr<RevisionPublisher::PartsAhead> parts, const DrawingDraft& draft,
                              const Note& note, const std::vector<Mark>& marks,
                              const std::optional<EntityID<NoteKind>>& freshNote) {
    // A note handed in may hold a drawing already: its parts are made once it is known to hold none.
    if (freshNote && note.currentSequence == 0 && !draft.background.photo()) {
        parts = publisher_.makeParts(Drawing{draft.background, {}}, marks);
    }
    if (!parts || note.currentSequence != 0) {
        return nullptr;
    }
    publisher_.prepareRevision(note.noteId, 0, parts);
    return parts;
}

QCoro::Task<void> NewNotePosting::storePreview(std::shared_ptr<RevisionPublisher::PartsAhead> parts,
                                               const DrawingDraft& draft, const Note& note,
                                               const std::vector<Mark>& marks) {
    // The preview is the revision's composite when the draft shows just the marks it sends.
    const bool previewMadeAhead = parts && draft.visibleMarks() == marks;
    // Named and moved in: g++ 12 destroys a temporary argument of a coroutine call twice.
    auto preview = previewMadeAhead
                       ? previewFromParts(std::move(parts), draft, note.noteId, publisher_, pictures_)
                       : NoteContributions::storeDraftPreview(draft, note.noteId, publisher_, pictures_);
    co_await awaitAtMostInScope(previews_, std::move(preview), previewWait);
}

QCoro::Task<void> NewNotePosting::clearAway(const DrawingDraft& draft, const std::string& key,
                                            const Conversation& conversation) {
    if (const auto* photo = draft.background.photo()) {
        (void)PhotoStore(notes_.files(), notes_.cache()).remove(photo->photoID);
    }
    auto removingKey = key;
    co_await drafts_.remove(std::move(removingKey));
    if (conversation.createdWithPeer && refreshConversations_) {
        refreshConversations_();
    }
}

QCoro::Task<std::expected<Note, NewNoteFailure>>
NewNotePosting::obtainNote(const DrawingDraft& draft, const Conversation& conversation,
                           const std::string& key, const std::optional<EntityID<NoteKind>>& freshNote) {
    if (freshNote) {
        auto id = *freshNote;
        auto content = co_await notes_.currentContent(std::move(id));
        if (!content) {
            co_return std::unexpected(NewNoteFailure::create);
        }
        co_return content->note;
    }
    // A note this key's post made before it was cut short, still without a revision or a send.
    if (auto created = createdNote(key)) {
        EntityID<NoteKind> id(*created);
        auto content = co_await notes_.currentContent(std::move(id));
        auto rows = co_await notes_.context().storage.pendingRevisions();
        const bool queued =
            rows && std::ranges::any_of(*rows, [&](const auto& row) { return row.noteId == *created; });
        if (content && content->note.conversationId == conversation.id &&
            content->note.currentSequence == 0 && !queued) {
            co_return content->note;
        }
        rememberCreatedNote(key, "");
    }
    std::optional<std::string> mediaId;
    std::optional<uint32_t> colour = draft.background.colour();
    if (const auto* photo = draft.background.photo()) {
        const PhotoStore photos(notes_.files(), notes_.cache());
        const auto file = photos.existingFileName(photo->photoID);
        const auto url = notes_.files().url(file.value_or(""), FileStore::Area::photos);
        auto bytes = file && url ? readFileBytes(*url) : std::nullopt;
        if (!bytes) {
            co_return std::unexpected(NewNoteFailure::photo);
        }
        auto staging = notes_.files().disposableRoot() / "uploads";
        auto uploaded = co_await notes_.media().upload(std::move(*bytes), photo->widthPx, photo->heightPx,
                                                       std::move(staging), photo->isPaper);
        if (!uploaded) {
            co_return std::unexpected(NewNoteFailure::photo);
        }
        mediaId = *uploaded;
    }
    auto conversationId = conversation.id;
    auto created =
        co_await notes_.createNote(std::move(conversationId), std::move(mediaId), std::move(colour));
    if (!created) {
        co_return std::unexpected(NewNoteFailure::create);
    }
    rememberCreatedNote(key, created->noteId.rawValue);
    co_return *created;
}

QCoro::Task<void> NewNotePosting::rollBack(const Conversation& conversation) {
    if (auto peer = conversation.createdWithPeer) {
        co_await notes_.deleteCreatedDirectConversation(std::move(*peer));
    }
}

QCoro::Task<void> NewNotePosting::retry(CanvasTarget target) {
    const auto key = target.draftKey();
    if (!failedAttempt(key)) {
        co_return;
    }
    auto saved = co_await drafts_.saved(key);
    auto draft = saved && *saved ? DraftEnvelope::decode((*saved)->payload) : std::nullopt;
    if (!draft) {
        co_return;
    }
    std::optional<EntityID<NoteKind>> noFreshNote;
    co_await post(std::move(*draft), std::move(target), std::move(noFreshNote));
}

void NewNotePosting::dismissFailure(const CanvasTarget& target) {
    const auto key = target.draftKey();
    if (failedAttempt(key)) {
        setAttempt(key, std::nullopt);
    }
}

} // namespace orvi
