#pragma once

#include "Orvi/Canvas/Ports/PostKeeping.h"
#include "Orvi/Concurrency/BoundedStream.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/Domain/Note.h"
#include "Orvi/Domain/PendingFailure.h"
#include "OrviCore/Drawing/DrawingDraft.h"
#include "OrviCore/Render/PixelSurface.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvi {

// One of the user's drawings on an existing note that is not on the server yet.
struct QueuedContribution {
    std::string pendingId;
    std::vector<Mark> marks;
    std::optional<PendingFailure> failure; // none while the send simply waits

    friend bool operator==(const QueuedContribution&, const QueuedContribution&) = default;
};

// What reading a note to draw on gave: its content, or a failure.
struct NoteOpening {
    struct Failed {
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    std::variant<NoteContent, Failed> value;

    const NoteContent* content() const { return std::get_if<NoteContent>(&value); }

    friend bool operator==(const NoteOpening&, const NoteOpening&) = default;
};

// Reads existing notes to draw on and adds the user's marks to them; the notes service
// implements it.
class NoteContributing : public PostKeeping {
  public:
    // Queues the draft's marks as a pending revision on the note as the canvas holds it, whose
    // sequence they were drawn on; answers whether it was queued.
    virtual QCoro::Task<bool> contribute(DrawingDraft draft, Note note) = 0;
    // The note as cached on this computer, none when it is not there or cannot be read.
    virtual QCoro::Task<std::optional<Note>> cachedNote(EntityID<NoteKind> noteId) = 0;
    // The note's picture to show while it opens; null when none is kept.
    virtual QCoro::Task<std::shared_ptr<const PixelSurface>> openingPicture(EntityID<NoteKind> noteId) = 0;
    // The user's unsent contributions to the note, oldest first.
    virtual QCoro::Task<std::vector<QueuedContribution>> queuedContributions(EntityID<NoteKind> noteId) = 0;
    virtual QCoro::Task<NoteOpening> open(EntityID<NoteKind> noteId) = 0;
    // Removes an unsent contribution from the outbox.
    virtual QCoro::Task<> discard(std::string pendingId) = 0;
    // Takes a refused contribution up again and asks for a send; a failure is not reported.
    virtual QCoro::Task<void> retry(std::string pendingId) = 0;
    // A signal after this computer took in notes, a newer revision of this canvas's note perhaps; only
    // the newest while the reader is busy. Without a source of such news it ends at once.
    virtual BoundedStream<Change> noteChanges() {
        auto [stream, sink] = BoundedStream<Change>::make(1);
        sink.finish();
        return std::move(stream);
    }
};

} // namespace orvi
