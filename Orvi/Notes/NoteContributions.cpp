#include "Orvi/Notes/NoteContributions.h"

#include "Orvi/Media/FileBytes.h"
#include "Orvi/Notes/AwaitAtMostInScope.h"
#include "Orvi/Notes/DraftPreview.h"
#include "OrviCore/Codecs/ImageDecoder.h"

namespace orvi {

NoteContributions::NoteContributions(NoteRepository& notes, Outbox& outbox, RevisionPublisher& publisher,
                                     CanvasPictures* pictures, OutboxScheduling* scheduler)
    : notes_(notes), outbox_(outbox), publisher_(publisher), pictures_(pictures), scheduler_(scheduler) {}

void NoteContributions::askForDrain() const {
    if (scheduler_) {
        scheduler_->requestDrain();
    }
}

QCoro::Task<NoteOpening> NoteContributions::open(EntityID<NoteKind> noteId) {
    auto id = noteId;
    std::optional<std::string> whole;
    auto local = co_await notes_.localContent(std::move(id), std::move(whole));
    if (local) {
        co_return NoteOpening{std::move(*local)};
    }
    auto online = co_await notes_.contentOrLocal(std::move(noteId));
    if (online) {
        co_return NoteOpening{std::move(*online)};
    }
    co_return NoteOpening{NoteOpening::Failed{}};
}

QCoro::Task<std::optional<Note>> NoteContributions::cachedNote(EntityID<NoteKind> noteId) {
    auto cached = co_await notes_.context().storage.cachedNote(std::move(noteId));
    co_return cached ? *cached : std::nullopt;
}

QCoro::Task<std::shared_ptr<const PixelSurface>>
NoteContributions::openingPicture(EntityID<NoteKind> noteId) {
    const auto file = co_await previewImage(std::move(noteId));
    const auto bytes = file ? readFileBytes(*file) : std::nullopt;
    const auto header = bytes ? ImageDecoder::header(byteSpan(*bytes)) : std::nullopt;
    auto image =
        header ? ImageDecoder::decode(byteSpan(*bytes), header->width, header->height) : std::nullopt;
    if (!image) {
        co_return std::shared_ptr<const PixelSurface>();
    }
    co_return std::make_shared<const PixelSurface>(std::move(*image));
}

QCoro::Task<> NoteContributions::discard(std::string pendingId) {
    co_await outbox_.discard(std::move(pendingId));
}

QCoro::Task<std::optional<std::filesystem::path>> NoteContributions::previewImage(EntityID<NoteKind> noteId) {
    if (auto preview = notes_.cache().verifiedFile(notePreviewName(noteId))) {
        co_return preview;
    }
    auto cached = co_await notes_.context().storage.cachedNote(noteId);
    if (!cached || !*cached || !(*cached)->currentRevisionId) {
        co_return std::nullopt;
    }
    co_return notes_.cache().verifiedFile(
        revisionPartName(EntityID<RevisionKind>(*(*cached)->currentRevisionId), "composite"));
}

QCoro::Task<void> NoteContributions::storeDraftPreview(DrawingDraft draft, EntityID<NoteKind> noteId,
                                                       RevisionPublisher& publisher,
                                                       CanvasPictures* pictures) {
    const auto publishesBefore = publisher.publishes(noteId);
    const auto alive = publisher.alive();
    const PhotoStore photos(publisher.files(), publisher.cache());
    auto webp = co_await renderDraftPreview(std::move(draft), pictures, &photos);
    if (webp && alive) {
        publisher.storePreview(noteId, *webp, publishesBefore);
    }
}

QCoro::Task<bool> NoteContributions::contribute(DrawingDraft draft, Note note) {
    std::vector<Mark> marks;
    for (const auto& mark : draft.pending()) {
        if (!draft.sealed().contains(mark.id())) {
            marks.push_back(mark);
        }
    }
    if (marks.empty()) {
        co_return false;
    }
    auto noteId = note.noteId;
    auto liveSessionId = draft.liveSessionID;
    auto roomId = draft.roomID;
    std::optional<std::string> noDraftKey;
    auto queued =
        co_await outbox_.enqueue(std::move(noteId), note.currentSequence, std::move(marks),
                                 std::move(liveSessionId), std::move(roomId), std::move(noDraftKey));
    if (!queued) {
        co_return false;
    }
    askForDrain();
    // Named and moved in: g++ 12 destroys a temporary argument of a coroutine call twice.
    auto preview = storeDraftPreview(std::move(draft), note.noteId, publisher_, pictures_);
    co_await awaitAtMostInScope(previews_, std::move(preview), previewWait);
    co_return true;
}

QCoro::Task<std::vector<QueuedContribution>>
NoteContributions::queuedContributions(EntityID<NoteKind> noteId) {
    auto rows = co_await notes_.context().storage.pendingRevisions();
    std::vector<QueuedContribution> contributions;
    for (const auto& row : rows ? *rows : std::vector<PendingRevisionRecord>{}) {
        if (row.noteId != noteId) {
            continue;
        }
        std::optional<PendingFailure> failure;
        if (row.state == PendingState::blocked) {
            const auto stored =
                row.lastFailure ? fromRawValue<PendingFailure>(*row.lastFailure) : std::nullopt;
            failure = stored.value_or(PendingFailure::device);
        }
        contributions.push_back({row.pendingId, Outbox::marks(row).value_or(std::vector<Mark>{}), failure});
    }
    co_return contributions;
}

QCoro::Task<void> NoteContributions::retry(std::string pendingId) {
    co_await outbox_.retry(std::move(pendingId));
    askForDrain();
}

BoundedStream<Change> NoteContributions::noteChanges() {
    return notes_.changes();
}

} // namespace orvi
