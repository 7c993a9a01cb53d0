#pragma once

#include "Orvi/Canvas/Model/CanvasAuthor.h"
#include "Orvi/Canvas/Model/CanvasComments.h"
#include "Orvi/Canvas/Model/CanvasDocument.h"
#include "Orvi/Canvas/Model/CanvasErasing.h"
#include "Orvi/Canvas/Model/CanvasFill.h"
#include "Orvi/Canvas/Model/CanvasHand.h"
#include "Orvi/Canvas/Model/CanvasImages.h"
#include "Orvi/Canvas/Model/CanvasInk.h"
#include "Orvi/Canvas/Model/CanvasLive.h"
#include "Orvi/Canvas/Model/CanvasOpening.h"
#include "Orvi/Canvas/Model/CanvasPart.h"
#include "Orvi/Canvas/Model/CanvasPosting.h"
#include "Orvi/Canvas/Model/CanvasServices.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include "Orvi/Canvas/Model/CanvasShapes.h"
#include "Orvi/Canvas/Model/CanvasSharing.h"
#include "Orvi/Canvas/Model/CanvasStarts.h"
#include "Orvi/Canvas/Model/CanvasTools.h"
#include "Orvi/Canvas/Model/CanvasView.h"
#include "Orvi/Canvas/Model/CanvasWriting.h"
#include "Orvi/Canvas/Ports/CanvasTarget.h"
#include "Orvi/Domain/Route.h"
#include "OrviCore/Canvas/CanvasTouches.h"
#include "OrviCore/Drawing/DrawingDraft.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <optional>
#include <string_view>
#include <vector>

namespace orvi {

// The editing state of the one note open on the drawing screen. The model owns the parts, each one
// concern with the state it owns, and what they share: the setup the canvas was opened with, the
// document (the draft with undo and redo, its revisions and saves) and the view of the paper. Each
// part is handed, when it is made, the few others it uses; none reaches the model, which routes the
// surface's input to the part it is for. Every edit builds a new draft; an equal one changes nothing.
// `changed` follows real changes of any part only, but the counters (`revision`) and the per-tool
// maps always notify. Main thread.
//
// Each part, the document's saves among them, holds the work it starts in a scope of its own; going,
// the model ends them all while every part still stands, so no task of theirs resumes into a part
// that has gone. A call that answers a task (`opening().open`, `posts().post`, ...) is its caller's
// work: the caller holds the model until it has awaited the call.
class CanvasModel : public ObservableObject {
    Q_OBJECT
  public:
    using Services = CanvasServices;

    CanvasModel(CanvasAuthor author, CanvasTarget target, std::optional<NewNoteStart> start,
                Services services, QObject* parent = nullptr);
    ~CanvasModel() override;

    // What the parts share: what the canvas was opened with, the draft it edits, the view of the paper.
    CanvasSetup& setup() { return setup_; }
    const CanvasSetup& setup() const { return setup_; }
    CanvasDocument& document() { return document_; }
    const CanvasDocument& document() const { return document_; }
    const CanvasView& view() const { return view_; }
    CanvasView& view() { return view_; }

    // Tool and ink.
    CanvasTools& tools() { return tools_; }
    const CanvasTools& tools() const { return tools_; }

    // The stroke in progress.
    CanvasInk& ink() { return ink_; }
    const CanvasInk& ink() const { return ink_; }

    // Applies a batch of the surface's input events in order, each by the part it is for.
    void handleInput(const std::vector<CanvasInputEvent>& events);
    void viewStep(const CanvasInputEvent::View& view);

    // Erasing.
    CanvasErasing& erasing() { return erasing_; }
    const CanvasErasing& erasing() const { return erasing_; }

    // The fill tool.
    CanvasFill& fills() { return fills_; }
    const CanvasFill& fills() const { return fills_; }

    // The object in hand.
    CanvasHand& hand() { return hand_; }
    const CanvasHand& hand() const { return hand_; }

    // The text tool.
    CanvasWriting& text() { return text_; }
    const CanvasWriting& text() const { return text_; }

    // Pictures, their frames, and shapes.
    CanvasImages& images() { return images_; }
    const CanvasImages& images() const { return images_; }
    CanvasShapes& shapes() { return shapes_; }
    const CanvasShapes& shapes() const { return shapes_; }

    // History.
    void undo();
    void redo();
    void clear();

    // Posting and leaving.
    CanvasPosting& posts() { return posts_; }
    const CanvasPosting& posts() const { return posts_; }

    // Opening the canvas and the opened note.
    CanvasOpening& opening() { return opening_; }
    const CanvasOpening& opening() const { return opening_; }

    // The starts of a new note, each a fresh draft on its background while nothing is drawn.
    CanvasStarts& starts() { return starts_; }
    const CanvasStarts& starts() const { return starts_; }

    // The comment thread of the note the canvas shows.
    CanvasComments& comments() { return comments_; }
    const CanvasComments& comments() const { return comments_; }

    // Live drawing with peers: while the screen shows, the canvas follows the room of its note and
    // shares what the user draws there.
    CanvasLive& live() { return live_; }
    const CanvasLive& live() const { return live_; }
    CanvasSharing& sharing() { return sharing_; }
    const CanvasSharing& sharing() const { return sharing_; }

    // Ends the work of the model and of every part, waiting for it, and tells nobody of what that
    // changes: for the model as it goes, and for its last owner as that goes.
    void endWork();

  private:
    // Which input took a touch's begin; its end and cancel go there too.
    enum class TouchOwner { none, ink, eraser, shape };

    void undoOrRedo(DrawingDraft (DrawingDraft::*operation)() const, std::string_view key);

    // Input.
    void handle(const CanvasInputEvent& event);
    bool blocked() const;

    const CanvasChanges changes_{[this] { notifyChanged(); }};
    CanvasSetup setup_;
    CanvasDocument document_{{changes_, setup_, hand_, sharing_}};
    CanvasView view_{changes_};
    TouchOwner touchOwner_ = TouchOwner::none;

    CanvasHand hand_{{changes_, document_, setup_, text_, images_, shapes_, sharing_, live_}};
    CanvasTools tools_{{changes_, setup_, hand_, text_, images_, shapes_}};
    CanvasInk ink_{{changes_, document_, setup_, view_, tools_, sharing_}};
    CanvasErasing erasing_{{changes_, document_, setup_, tools_, images_, live_}};
    CanvasFill fills_{{changes_, document_, setup_, view_, tools_, images_, live_, opening_}};
    CanvasImages images_{{changes_, document_, setup_, hand_, text_, shapes_, live_}};
    CanvasWriting text_{{changes_, document_, setup_, tools_, hand_, images_, shapes_}};
    CanvasShapes shapes_{{changes_, document_, setup_, tools_, hand_, ink_, text_, images_}};
    CanvasComments comments_{{changes_, setup_, opening_, live_, text_}};
    CanvasLive live_{{changes_, document_, setup_, images_, sharing_, comments_, opening_}};
    CanvasSharing sharing_{{changes_, document_, setup_, hand_, ink_, live_}};
    CanvasStarts starts_{{changes_, document_, setup_, opening_}};
    CanvasOpening opening_{{changes_, document_, setup_, tools_, images_, starts_, comments_, live_}};
    CanvasPosting posts_{{changes_, document_, setup_, starts_, ink_, hand_, text_, fills_, images_, live_,
                          opening_, sharing_}};
};

} // namespace orvi
