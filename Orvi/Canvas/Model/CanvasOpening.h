#pragma once

#include "Orvi/Canvas/Model/CanvasPart.h"
#include "Orvi/Canvas/Ports/NoteContributing.h"
#include "Orvi/Domain/Note.h"
#include "OrviCore/Drawing/DrawingDraft.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Render/PixelSurface.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

class CanvasComments;
class CanvasDocument;
class CanvasImages;
class CanvasLive;
class CanvasSetup;
class CanvasStarts;
class CanvasTools;

// Opening the canvas: the saved draft or the start, the opened note with its queued contributions
// and newer revisions, and the photo under the drawing with the ink that follows the paper.
class CanvasOpening : public CanvasPart {
  public:
    struct Uses {
        const CanvasChanges& changes;
        CanvasDocument& document;
        const CanvasSetup& setup;
        CanvasTools& tools;
        CanvasImages& images;
        CanvasStarts& starts;
        CanvasComments& comments;
        CanvasLive& live;
    };

    explicit CanvasOpening(Uses uses) : CanvasPart(uses.changes), uses_(uses) {}

    // Reads the saved draft, else applies the start; once per canvas, as the canvas's own work,
    // which this awaits.
    QCoro::Task<> open();
    const std::optional<Note>& note() const { return note_; }
    const std::optional<EntityID<NoteKind>>& openedNoteID() const { return openedNoteID_; }
    bool openedNotePosted() const { return openedNotePosted_; }
    const std::vector<Mark>& canonical() const { return canonical_; }
    const std::vector<QueuedContribution>& queued() const { return queued_; }
    void setQueued(std::vector<QueuedContribution> queued) { assign(queued_, std::move(queued)); }
    const std::shared_ptr<const PixelSurface>& openingPicture() const { return openingPicture_; }
    bool openFailed() const { return openFailed_; }
    // The note's marks as published, then the queued contributions' marks it does not hold yet.
    std::vector<Mark> baseMarks() const;
    QCoro::Task<> reloadQueuedContributions();
    QCoro::Task<> discardQueuedContribution(std::string pendingId);
    // An open note follows every revision this computer learns of, live or not: a newer one than the
    // canvas shows becomes its base, the user's unsent marks kept on top. Watched while the canvas
    // follows its note.
    QCoro::Task<> catchUpWithNote();
    void startRevisionWatch();
    void stopRevisionWatch();
    // The surface drew this note at this revision: the opening picture has served.
    void paperRendered(const std::optional<std::string>& noteID, int64_t revision);

    // The decoded photo of a photo background.
    const std::shared_ptr<const PixelSurface>& paperPhoto() const { return paperPhoto_; }
    // Decodes the background's photo, from the file or the photo store, and lets the ink follow it.
    QCoro::Task<> loadPaperPhoto(std::optional<std::filesystem::path> file);
    // The mean luminance of a picture file, none when it cannot be read.
    static std::optional<double> measurePhotoLuminance(const std::filesystem::path& file);
    // Unless the user chose an ink: white ink on dark paper, the dark ink elsewhere.
    void followPaperWithInk(double luminance);

    // Ends the part's work, waiting for it: for the model, while every part still stands.
    void endWork();
    bool working() const { return !tasks_.isIdle() || !revisionWatch_.isIdle(); }

  private:
    QCoro::Task<> openCanvas(CancellationToken token);
    // Everything of opening before the canvas follows its live room.
    QCoro::Task<> openDrawing(CancellationToken token);
    QCoro::Task<> openNote(EntityID<NoteKind> noteID, DrawingDraft base, CancellationToken token);
    void inkFollowsPaper();

    Uses uses_;
    std::optional<EntityID<NoteKind>> openedNoteID_;
    bool openedNotePosted_ = false;
    std::vector<Mark> canonical_;
    std::vector<QueuedContribution> queued_;
    std::shared_ptr<const PixelSurface> openingPicture_;
    bool openFailed_ = false;
    std::optional<Note> note_;
    std::shared_ptr<const PixelSurface> paperPhoto_;
    // Whether the canvas follows its note's newer revisions, and the watch of them, replaced when it
    // stops.
    bool watchingRevisions_ = false;
    TaskScope revisionWatch_;
    // The opening, which runs one at a time.
    bool opening_ = false;
    TaskScope tasks_;
};

} // namespace orvi
