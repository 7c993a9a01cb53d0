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
#include "Orvi/Canvas/Model/CanvasPosting.h"
#include "Orvi/Canvas/Model/CanvasServices.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include "Orvi/Canvas/Model/CanvasShapes.h"
#include "Orvi/Canvas/Model/CanvasSharing.h"
#include "Orvi/Canvas/Model/CanvasStarts.h"
#include "Orvi/Canvas/Model/CanvasTools.h"
#include "Orvi/Canvas/Model/CanvasUsage.h"
#include "Orvi/Canvas/Model/CanvasView.h"
#include "Orvi/Canvas/Model/CanvasWriting.h"
#include "Orvi/Canvas/Model/FormingTail.h"
#include "Orvi/Canvas/Model/HeldLook.h"
#include "Orvi/Canvas/Ports/CanvasDrafts.h"
#include "Orvi/Canvas/Ports/CanvasPictures.h"
#include "Orvi/Canvas/Ports/CanvasTarget.h"
#include "Orvi/Canvas/Ports/FreshNoteHold.h"
#include "Orvi/Canvas/Ports/LiveCanvasSession.h"
#include "Orvi/Canvas/Ports/NewNotePoster.h"
#include "Orvi/Canvas/Ports/NoteContributing.h"
#include "Orvi/Canvas/Ports/PhotoStoring.h"
#include "Orvi/Domain/Note.h"
#include "Orvi/Domain/Route.h"
#include "Orvi/Store/Preferences.h"
#include "Orvi/Store/StorageError.h"
#include "OrviCore/Canvas/CanvasTouches.h"
#include "OrviCore/Canvas/StrokeSmoother.h"
#include "OrviCore/Canvas/TextWriting.h"
#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Drawing/Drawing.h"
#include "OrviCore/Drawing/DrawingCatalog.h"
#include "OrviCore/Drawing/DrawingDraft.h"
#include "OrviCore/Drawing/DrawingTool.h"
#include "OrviCore/Drawing/MarkOrder.h"
#include "OrviCore/Live/SessionCanvas.h"
#include "OrviCore/Live/SharedList.h"
#include "OrviCore/Live/StrokeBatcher.h"
#include "OrviCore/Tools/ToolWheelSelection.h"
#include "OrviCore/Tools/WheelItem.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace orvi {

// The editing state of the one note open on the drawing screen: its draft with undo and redo, the
// tool and ink, the stroke being drawn, the opened note and the saves under way. Every edit builds a
// new draft; an equal one changes nothing. `changed` follows real changes only, but the counters
// (`revision`) and the per-tool maps always notify. Main thread.
//
// Each part, the draft's saves among them, holds the work it starts in a scope of its own; going, the
// model ends them all while every part still stands, so no task of theirs resumes into a part that has gone.
// A call that answers a task (`open`, `post`, `importPicture`, ...) is its caller's work: the caller
// holds the model until it has awaited the call.
class CanvasModel : public ObservableObject {
    Q_OBJECT
  public:
    using Services = CanvasServices;

    using PhotoSource = CanvasStarts::PhotoSource;
    using Framing = CanvasStarts::Framing;

    CanvasModel(CanvasAuthor author, CanvasTarget target, std::optional<NewNoteStart> start,
                Services services, QObject* parent = nullptr);
    ~CanvasModel() override;

    // What the canvas was opened with, the draft it edits and the view of the paper, which the parts
    // share.
    CanvasSetup& setup() { return setup_; }
    const CanvasSetup& setup() const { return setup_; }
    CanvasDocument& document() { return document_; }
    const CanvasDocument& document() const { return document_; }
    const CanvasView& view() const { return view_; }
    CanvasView& view() { return view_; }

    // Tool and ink.
    CanvasTools& tools() { return tools_; }
    const CanvasTools& tools() const { return tools_; }
    DrawingTool tool() const { return tools_.tool(); }
    void selectTool(DrawingTool tool) { tools_.selectTool(tool); }
    uint32_t colorARGB() const { return tools_.colorARGB(); }
    void chooseInk(uint32_t argb) { tools_.chooseInk(argb); }
    float width() const { return tools_.width(); }
    void setWidth(float width) { tools_.setWidth(width); }
    float opacity() const { return tools_.opacity(); }
    void setOpacity(float opacity) { tools_.setOpacity(opacity); }
    const std::vector<uint32_t>& glitterColors() const { return tools_.glitterColors(); }
    void toggleGlitterColour(uint32_t argb) { tools_.toggleGlitterColour(argb); }
    std::vector<WheelItem> wheelItems() const { return tools_.wheelItems(); }
    void chooseWheelItem(const WheelItem& item) { tools_.chooseWheelItem(item); }

    // The stroke in progress and the view of the paper.
    CanvasInk& ink() { return ink_; }
    const CanvasInk& ink() const { return ink_; }
    std::span<const NormalizedPoint> inProgress() const { return ink_.inProgress(); }
    const Stroke* strokeInProgress() const { return ink_.strokeInProgress(); }
    std::optional<FormingTail> formingTail() const { return ink_.formingTail(); }
    std::optional<Rect> tailBounds(const std::string& id, int64_t from) const {
        return ink_.tailBounds(id, from);
    }
    // Applies a batch of the surface's input events in order.
    void handleInput(const std::vector<CanvasInputEvent>& events);
    void viewStep(const CanvasInputEvent::View& view);

    // Erasing.
    CanvasErasing& erasing() { return erasing_; }
    const CanvasErasing& erasing() const { return erasing_; }

    // The fill tool.
    CanvasFill& fills() { return fills_; }
    const CanvasFill& fills() const { return fills_; }
    bool filling() const { return fills_.filling(); }
    void fill(const NormalizedPoint& tap) { fills_.fill(tap); }

    // The object in hand.
    CanvasHand& hand() { return hand_; }
    const CanvasHand& hand() const { return hand_; }
    const std::optional<Sticker>& activeSticker() const { return hand_.activeSticker(); }
    const std::optional<HeldLook>& heldLook() const { return hand_.heldLook(); }
    bool isHolding() const { return hand_.isHolding(); }
    void commitHeld() { hand_.commitHeld(); }
    void dropHeld() { hand_.dropHeld(); }
    std::vector<Mark> displayMarks() const { return hand_.displayMarks(); }

    // The text tool.
    CanvasWriting& text() { return text_; }
    const CanvasWriting& text() const { return text_; }
    void chooseWriteTool() { text_.chooseWriteTool(); }
    void leaveTextTool() { text_.leaveTextTool(); }
    void startTextBox(const NormalizedPoint& point) { text_.startTextBox(point); }
    void setWritingText(const std::string& text) { text_.setWritingText(text); }
    void finishWriting() { text_.finishWriting(); }
    TextWriting currentTextStyle() const { return text_.currentTextStyle(); }
    void setTextColour(uint32_t argb) { text_.setTextColour(argb); }
    void setBoxColour(std::optional<uint32_t> argb) { text_.setBoxColour(argb); }
    void chooseTextFont(RevisionWire::TextFont font) { text_.chooseTextFont(font); }
    void setBoxOpacity(float opacity) { text_.setBoxOpacity(opacity); }

    // Pictures, their frames, and shapes.
    CanvasImages& images() { return images_; }
    const CanvasImages& images() const { return images_; }
    const PictureBitmaps& pictures() const { return images_.pictures(); }
    void chooseImageTool(bool sticker) { images_.chooseImageTool(sticker); }
    QCoro::Task<> importPicture(std::vector<uint8_t> data) { return images_.importPicture(std::move(data)); }
    void pictureUnreadable() { images_.pictureUnreadable(); }
    void leavePictureTool() { images_.leavePictureTool(); }
    ImageFrame currentImageFrame() const { return images_.currentImageFrame(); }
    const std::vector<FramePreset>& framePresets() const { return images_.framePresets(); }
    void clearFrameColour() { images_.clearFrameColour(); }
    void setFrameColour(std::optional<uint32_t> argb) { images_.setFrameColour(argb); }
    void setFrameWidth(float width) { images_.setFrameWidth(width); }
    void setFrameCorner(float corner) { images_.setFrameCorner(corner); }
    void chooseFrameStyle(RevisionWire::FrameStyle style) { images_.chooseFrameStyle(style); }
    void applyFramePreset(const FramePreset& preset) { images_.applyFramePreset(preset); }
    CanvasShapes& shapes() { return shapes_; }
    const CanvasShapes& shapes() const { return shapes_; }
    ShapeKind shapeKind() const { return shapes_.shapeKind(); }
    float shapeCorner() const { return shapes_.shapeCorner(); }
    void chooseShapeTool() { shapes_.chooseShapeTool(); }
    void chooseShapeKind(ShapeKind kind) { shapes_.chooseShapeKind(kind); }
    void setShapeCorner(float corner) { shapes_.setShapeCorner(corner); }
    WheelItem currentWheelItem() const;

    // History and saving.
    void undo();
    void redo();
    void clear();
    bool canPost() const;

    // Posting and leaving.
    CanvasPosting& posts() { return posts_; }
    const CanvasPosting& posts() const { return posts_; }
    QCoro::Task<std::optional<EntityID<ConversationKind>>> post() { return posts_.post(); }

    // Opening the canvas and the opened note.
    CanvasOpening& opening() { return opening_; }
    const CanvasOpening& opening() const { return opening_; }
    // Reads the saved draft, else applies the start; once per canvas.
    QCoro::Task<> open() { return opening_.open(); }
    const std::optional<Note>& note() const { return opening_.note(); }
    bool openFailed() const { return opening_.openFailed(); }
    void paperRendered(const std::optional<std::string>& noteID, int64_t revision) {
        opening_.paperRendered(noteID, revision);
    }
    // The starts of a new note, each a fresh draft on its background while nothing is drawn.
    CanvasStarts& starts() { return starts_; }
    const CanvasStarts& starts() const { return starts_; }
    void startOnPlainPaper(uint32_t argb) { starts_.startOnPlainPaper(argb); }
    QCoro::Task<> choosePaper(uint32_t argb, std::optional<std::string> style,
                              std::vector<PaperPreset> presets) {
        return starts_.choosePaper(argb, std::move(style), std::move(presets));
    }
    bool choosingStart() const { return starts_.choosingStart(); }
    const std::optional<PhotoSource>& askingPhoto() const { return starts_.askingPhoto(); }
    const std::optional<Framing>& framing() const { return starts_.framing(); }
    bool importingPhoto() const { return starts_.importingPhoto(); }
    const std::optional<std::string>& photoError() const { return starts_.photoError(); }

    // The comment thread of the note the canvas shows.
    CanvasComments& comments() { return comments_; }
    const CanvasComments& comments() const { return comments_; }
    bool canComment() const { return comments_.canComment(); }
    const std::vector<NoteComment>& commentThread() const { return comments_.commentThread(); }
    void setCommentDraft(std::string text) { comments_.setCommentDraft(std::move(text)); }
    void sendComment() { comments_.sendComment(); }
    void openComments() { comments_.openComments(); }
    bool postedLiveNote() const { return comments_.postedLiveNote(); }
    void setOpensWithComments(bool opens) { comments_.setOpensWithComments(opens); }

    // Live drawing with peers: while the screen shows, the canvas follows the room of its note and
    // shares what the user draws there.
    CanvasLive& live() { return live_; }
    const CanvasLive& live() const { return live_; }
    CanvasSharing& sharing() { return sharing_; }
    const CanvasSharing& sharing() const { return sharing_; }
    void followLive() { live_.followLive(); }
    void stopLive() { live_.stopLive(); }
    bool followingLive() const { return live_.followingLive(); }
    const std::optional<EntityID<NoteKind>>& liveNoteID() const { return live_.liveNoteID(); }
    const std::vector<PeerIdentity>& participants() const { return live_.participants(); }
    const std::map<std::string, std::string>& participantNames() const { return live_.participantNames(); }
    const std::optional<std::string>& postedBy() const { return live_.postedBy(); }
    void setPostedBy(std::optional<std::string> name) { live_.setPostedBy(std::move(name)); }
    const SessionCanvas& remote() const { return live_.remote(); }
    void applyRemote(SessionCanvas canvas) { live_.applyRemote(std::move(canvas)); }
    SharedList<Mark> remoteMarksToShow() const { return live_.remoteMarksToShow(); }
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

    CanvasHand hand_{*this};
    CanvasTools tools_{*this};
    CanvasInk ink_{*this};
    CanvasErasing erasing_{*this};
    CanvasFill fills_{*this};
    CanvasImages images_{*this};
    CanvasWriting text_{*this};
    CanvasShapes shapes_{*this};
    CanvasComments comments_{*this};
    CanvasLive live_{*this};
    CanvasSharing sharing_{*this};
    CanvasStarts starts_{*this};
    CanvasOpening opening_{*this};
    CanvasPosting posts_{*this};

    // The parts not yet handed what they use notify through the model.
    friend class CanvasPart;
};

} // namespace orvi
