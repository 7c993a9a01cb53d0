#pragma once

#include "Orvi/Canvas/Ports/CanvasPictures.h"
#include "Orvi/Canvas/Ports/NoteContributing.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/Media/PhotoStore.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Outbox/Outbox.h"
#include "Orvi/Outbox/OutboxScheduling.h"
#include "Orvi/Outbox/RevisionPublisher.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// Drawing on a note that exists: opening it, its current picture, queuing the user's new marks as
// a pending revision and asking for a send, the contributions still waiting, and putting a blocked
// one back in the queue. Queuing is quick: it returns once the row is written and the note's
// preview is stored, or 0.35 s have passed. Main thread; what it is given outlives it, the
// scheduler being optional.
class NoteContributions : public NoteContributing {
  public:
    static constexpr std::chrono::milliseconds previewWait{350};

    NoteContributions(NoteRepository& notes, Outbox& outbox, RevisionPublisher& publisher,
                      CanvasPictures* pictures, OutboxScheduling* scheduler);

    // The note's content from the local store, else from the backend.
    QCoro::Task<NoteOpening> open(EntityID<NoteKind> noteId) override;
    QCoro::Task<std::optional<Note>> cachedNote(EntityID<NoteKind> noteId) override;
    // The preview the note shows while a send is on the way, else its current revision's composite.
    QCoro::Task<std::optional<std::filesystem::path>> previewImage(EntityID<NoteKind> noteId);
    QCoro::Task<std::shared_ptr<const PixelSurface>> openingPicture(EntityID<NoteKind> noteId) override;
    QCoro::Task<bool> contribute(DrawingDraft draft, Note note) override;
    QCoro::Task<std::vector<QueuedContribution>> queuedContributions(EntityID<NoteKind> noteId) override;
    QCoro::Task<void> retry(std::string pendingId) override;
    QCoro::Task<> discard(std::string pendingId) override;
    BoundedStream<Change> noteChanges() override;
    void keepPost(QCoro::Task<> post) override { posts_.start(std::move(post)); }
    // Ends the contributions, then their previews: for an owner that releases what they use while a
    // contribution, which may hold this, still runs.
    void end() {
        posts_.end();
        previews_.end();
    }

    // Renders the draft's preview and stores it for the note unless a publish removed it meanwhile
    // or the publisher went: the post or contribution that started it waits for it only so long.
    static QCoro::Task<void> storeDraftPreview(DrawingDraft draft, EntityID<NoteKind> noteId,
                                               RevisionPublisher& publisher, CanvasPictures* pictures);

  private:
    void askForDrain() const;

    NoteRepository& notes_;
    Outbox& outbox_;
    RevisionPublisher& publisher_;
    CanvasPictures* pictures_;
    OutboxScheduling* scheduler_;
    // Previews, which may outlive the contribution that made them.
    TaskScope previews_;
    // Contributions that outlive the screens that began them; they start previews.
    TaskScope posts_;
};

} // namespace orvi
