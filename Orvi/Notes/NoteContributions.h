#pragma once

#include "Orvi/Canvas/CanvasPictures.h"
#include "Orvi/Canvas/NoteContributing.h"
#include "Orvi/NewNote/PhotoStore.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Outbox/Outbox.h"
#include "Orvi/Outbox/OutboxScheduling.h"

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
    struct QueuedContribution {
        std::string pendingId;
        std::vector<Mark> marks;
        std::optional<PendingFailure> failure; // why it is blocked; none while it waits or goes
        friend bool operator==(const QueuedContribution&, const QueuedContribution&) = default;
    };

    static constexpr std::chrono::milliseconds previewWait{350};

    NoteContributions(NoteRepository& notes, Outbox& outbox, CanvasPictures* pictures, OutboxScheduling* scheduler);

    // The note's content from the local store, else from the backend; none when neither has it.
    QCoro::Task<std::optional<NoteContent>> open(std::string noteId);
    // The preview the note shows while a send is on the way, else its current revision's composite.
    QCoro::Task<std::optional<std::filesystem::path>> previewImage(std::string noteId);
    QCoro::Task<bool> contribute(DrawingDraft draft, EntityID<NoteKind> note) override;
    QCoro::Task<std::vector<QueuedContribution>> queuedContributions(std::string noteId);
    QCoro::Task<void> retry(std::string pendingId);

    // Renders the draft's preview and stores it for the note unless a publish removed it meanwhile.
    static QCoro::Task<void> storeDraftPreview(DrawingDraft draft, std::string noteId, NoteRepository& notes,
                                               CanvasPictures* pictures);

  private:
    void askForDrain() const;

    NoteRepository& notes_;
    Outbox& outbox_;
    CanvasPictures* pictures_;
    OutboxScheduling* scheduler_;
};

} // namespace orvi
