#pragma once

#include "Orvi/Canvas/CanvasAuthor.h"
#include "Orvi/Canvas/CanvasComments.h"
#include "Orvi/Canvas/CanvasDrafts.h"
#include "Orvi/Canvas/CanvasErasing.h"
#include "Orvi/Canvas/CanvasFill.h"
#include "Orvi/Canvas/CanvasPictures.h"
#include "Orvi/Canvas/CanvasTarget.h"
#include "Orvi/Canvas/CanvasTools.h"
#include "Orvi/Canvas/CanvasUsage.h"
#include "Orvi/Canvas/FormingTail.h"
#include "Orvi/Canvas/FreshNoteHold.h"
#include "Orvi/Canvas/HeldLook.h"
#include "Orvi/Canvas/LiveCanvasSession.h"
#include "Orvi/Canvas/NewNotePoster.h"
#include "Orvi/Canvas/NoteContributing.h"
#include "Orvi/Canvas/PhotoStoring.h"
#include "Orvi/Concurrency/TaskHandle.h"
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
#include "OrviCore/Models/ToolWheelSelection.h"
#include "OrviCore/Models/WheelItem.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QPointer>

#include <chrono>
#include <cstdint>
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
class CanvasModel : public ObservableObject {
    Q_OBJECT
  public:
    // The services a canvas works with; any may be missing.
    struct Services {
        std::shared_ptr<CanvasDrafts> drafts;
        std::shared_ptr<NewNotePoster> poster;
        std::shared_ptr<NoteContributing> contributions;
        // Where "closing_assistance" is read; without it loop closing stays on.
        std::optional<Preferences> preferences;
        // Sleeps on the steady clock, for the hold-to-erase repeat; without it, a Qt timer.
        std::function<QCoro::Task<>(std::chrono::milliseconds)> sleep;
        // The lowest revision format a conversation accepts, none when unknown; only the fill's
        // diagnostic line reads it.
        std::function<QCoro::Task<std::optional<int64_t>>(std::string)> revisionFloor;
        std::shared_ptr<CanvasPictures> pictureStore;
        // Photo backgrounds; only new notes of a conversation or a person have them.
        std::shared_ptr<PhotoStoring> photos;
        std::shared_ptr<LiveCanvasSession> live;
        std::shared_ptr<CommentStore> comments;
        // The hold on a live note made for a new note of a conversation; ignored for other targets.
        std::shared_ptr<FreshNoteHold> freshNote;
        // The wall clock in milliseconds since 1970, for the live batches; without it, the system's.
        std::function<int64_t()> now;
    };

    // Where a photo for a new note comes from.
    enum class PhotoSource { camera, library };
    // A kept photo waiting for the user to frame it.
    struct Framing {
        CanvasPhoto photo;
        PhotoSource source;
        friend bool operator==(const Framing&, const Framing&) = default;
    };

    CanvasModel(CanvasAuthor author, CanvasTarget target, std::optional<NewNoteStart> start,
                Services services, QObject* parent = nullptr);
    ~CanvasModel() override;

    // The last idea roll heard from a live peer; `serial` is new for every roll, so a repeat is a
    // change too.
    struct HeardIdeaRoll {
        IdeaAudience audience;
        int64_t index;
        int64_t serial;
        friend bool operator==(const HeardIdeaRoll&, const HeardIdeaRoll&) = default;
    };

    const Services& services() const { return services_; }

    // Identity and the draft.
    const CanvasAuthor& author() const { return author_; }
    const CanvasTarget& target() const { return target_; }
    std::string draftKey() const { return target_.draftKey(); }
    const DrawingDraft& draft() const { return draft_; }
    const MarkOrder& markOrder() const { return markOrder_; }
    int64_t revision() const { return revision_; }
    // Stores the draft when it differs from the current one, then counts a revision.
    void replaceDraft(DrawingDraft draft);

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

    // The stroke in progress.
    bool drawingLine() const { return drawingLine_; }
    const std::string& inProgressID() const { return inProgressID_; }
    std::span<const NormalizedPoint> inProgress() const;
    const std::optional<Stroke>& formingStroke() const { return formingStroke_; }
    int64_t cancelledStrokes() const { return cancelledStrokes_; }
    float scale() const { return scale_; }
    float panX() const { return panX_; }
    float panY() const { return panY_; }
    float paperWidthPoints() const { return paperWidthPoints_; }
    void setPaperWidthPoints(float points) { assign(paperWidthPoints_, points); }
    // Applies a batch of the surface's input events in order.
    void handleInput(const std::vector<CanvasInputEvent>& events);
    // What to paint for the points so far; null while no stroke is drawn. Valid until the next input.
    const Stroke* strokeInProgress() const;
    std::optional<FormingTail> formingTail() const;
    std::optional<Rect> tailBounds(const std::string& id, int64_t from) const;

    // Erasing.
    CanvasErasing& erasing() { return erasing_; }
    const CanvasErasing& erasing() const { return erasing_; }

    // The fill tool.
    CanvasFill& fills() { return fills_; }
    const CanvasFill& fills() const { return fills_; }
    const std::shared_ptr<TaskHandle>& fillTask() const { return fills_.fillTask(); }
    void fill(const NormalizedPoint& tap) { fills_.fill(tap); }

    // The object in hand: a picture, text box or shape placed or edited outside the draft until it
    // is let go. Only the draft's pending stickers can be picked up again.
    const std::optional<Sticker>& activeSticker() const { return activeSticker_; }
    const std::optional<HeldLook>& heldLook() const { return heldLook_; }
    // The held sticker as the draft holds it, when it was picked up from there.
    const std::optional<Sticker>& editing() const { return editing_; }
    // The held sticker before snapping.
    const std::optional<Sticker>& rawPlacement() const { return rawPlacement_; }
    bool isHolding() const { return heldLook_.has_value() || writing_.has_value(); }
    std::vector<Sticker> pickableStickers() const;
    // Lets the held sticker go into the draft: its own mark changed in place when it was picked up,
    // a new mark otherwise.
    void commitHeld();
    // A tap with the text, picture or shape tool: picks a sticker up, lets one go or starts one.
    // True when the picture tool chose the spot of the next picture.
    bool placingTap(const NormalizedPoint& point);
    void reopenSticker(const std::string& id);
    // Keeps a held shape's new placement in the draft while it stays in hand.
    void commitShapeChange();
    // Empties the hand without touching the draft.
    void dropHeld();
    // Empties the hand and takes a picked-up sticker's mark out of the draft.
    void removeHeld();
    // Follow the fingers on an unsnapped placement; what shows is snapped.
    void moveHeld(float dx, float dy);
    void transformHeld(float scale, float rotation);
    void stretchHeld(float scaleX, float scaleY);
    void adjustHeld(const std::function<Sticker(const Sticker&)>& change);
    // Drags the start (0) or the end (any other) of a held line, the other end staying put.
    void dragLineEnd(int end, const NormalizedPoint& finger);
    // The marks to draw: the note's, then the pending ones with the held sticker and the live
    // peers' in the order the canvas first saw them.
    std::vector<Mark> displayMarks() const;
    // Where the held sticker lies among the marks, none when it is on top or not there.
    std::optional<size_t> heldMarkIndex(std::span<const Mark> marks) const;
    // What lies under the held sticker, for the surface to keep while the sticker moves.
    Drawing drawingBelowHeld() const;
    // Feeds the pending marks, with the held sticker, to the drawing order.
    void draftDidChange();

    // The text tool.
    bool textTool() const { return textTool_; }
    bool choosingTextSpot() const { return choosingTextSpot_; }
    const std::optional<TextWriting>& writing() const { return writing_; }
    bool typing() const { return typing_; }
    const std::optional<TextWriting>& textStyle() const { return textStyle_; }
    void chooseWriteTool();
    void leaveTextTool();
    bool textToolActive() const { return textTool_ || writing_ || choosingTextSpot_; }
    void startTextBox(const NormalizedPoint& point);
    // The box's whole text as the text view holds it.
    void setWritingText(const std::string& text);
    void stopTyping();
    // True when the tap on the open box raised the keyboard.
    bool reopenKeyboard(const NormalizedPoint& point);
    // Lets the box go into the draft, or withdraws it when its text is blank.
    void closeTextBox();
    // Closes the open box, else lets the held sticker go.
    void finishWriting();
    TextWriting currentTextStyle() const;
    void setTextColour(uint32_t argb);
    void setBoxColour(std::optional<uint32_t> argb);
    // The fan's choice, counted in the usage statistics.
    void chooseTextFont(RevisionWire::TextFont font);
    void setTextFont(RevisionWire::TextFont font);
    void setBoxOpacity(float opacity);

    // Pictures and shapes.
    bool imageTool() const { return imageTool_; }
    bool stickerTool() const { return stickerTool_; }
    bool shapeTool() const { return shapeTool_; }
    ShapeKind shapeKind() const { return shapeKind_; }
    float shapeCorner() const { return shapeCorner_; }
    const std::optional<NormalizedPoint>& imageSpot() const { return imageSpot_; }
    bool importingImage() const { return importingImage_; }
    bool imageFailed() const { return imageFailed_; }
    // A picture that could not be read: the failure shows and the chosen spot is dropped.
    void pictureUnreadable();
    void dismissImageFailed() { assign(imageFailed_, false); }
    void clearImageSpot() { assign(imageSpot_, std::nullopt); }
    bool imageLimitHit() const { return imageLimitHit_; }
    void clearImageLimitHit() { assign(imageLimitHit_, false); }
    const PictureBitmaps& pictures() const { return pictures_; }
    const IdSet& missingPictures() const { return missingPictures_; }
    // The pictures the next revision would carry, the live peers' included.
    int64_t picturesInRevision() const;
    void chooseImageTool(bool sticker);
    // Stores the picture and holds it as a new sticker, at the chosen spot when there is one.
    QCoro::Task<> importPicture(std::vector<uint8_t> data);
    QCoro::Task<> pastePicture(std::vector<uint8_t> data);
    void leavePictureTool();
    void chooseShapeTool();
    void chooseShapeKind(ShapeKind kind);
    void setShapeCorner(float corner);
    WheelItem currentWheelItem() const;
    // Loads the pictures the draft shows that are not loaded yet, all applied together.
    QCoro::Task<> loadVisiblePictures();
    IdSet picturesToLoad(const IdSet& ids) const;
    void forgetPicture(const std::string& imageID);

    // Picture frames.
    const std::optional<ImageFrame>& imageFrame() const { return imageFrame_; }
    const ImageFrame& stickerEdge() const { return stickerEdge_; }
    const std::optional<ImageFrame>& heldFrame() const { return heldFrame_; }
    const std::vector<FramePreset>& framePresets() const { return framePresets_; }
    void setFramePresets(std::vector<FramePreset> presets) { assign(framePresets_, std::move(presets)); }
    // The default frame of the picture tool that is on.
    std::optional<ImageFrame> toolFrame() const;
    // The frame the fan shows and edits.
    ImageFrame currentImageFrame() const;
    // The frame a picture gets: none when it would show neither a border nor round corners.
    static std::optional<ImageFrame> drawnFrame(const std::optional<ImageFrame>& frame);
    void clearFrameColour();
    void setFrameColour(std::optional<uint32_t> argb);
    void setFrameWidth(float width);
    void setFrameCorner(float corner);
    void chooseFrameStyle(RevisionWire::FrameStyle style);
    void applyFramePreset(const FramePreset& preset);
    ImageFrame restyledFrame(const ImageFrame& frame, RevisionWire::FrameStyle style) const;
    // Makes the frame the tool's default (unless a picture of the draft is restyled), the held
    // frame, and the held picture's.
    void applyFrame(const ImageFrame& frame);

    // Shapes drawn by touch.
    bool shapeSnapped() const { return shapeSnapped_; }
    const std::optional<Sticker>& shapeDraft() const { return shapeDraft_; }
    const std::optional<NormalizedPoint>& shapeAnchor() const { return shapeAnchor_; }
    const std::string& shapeDraftID() const { return shapeDraftID_; }
    const std::optional<NormalizedPoint>& shapeGrab() const { return shapeGrab_; }
    // Commits a held shape and turns the shape tool off.
    void leaveShapeTool();
    // A picked-up shape's kind, rounding, colour, opacity and line become the tool's.
    void adoptShapeLook(const PlacedShape& shape);

    // The live peers' marks, as the room last sent them.
    const SessionCanvas& remote() const { return remote_; }
    int64_t remoteRevision() const { return remoteRevision_; }
    int64_t remoteFrame() const { return remoteFrame_; }
    // Every canvas counts a frame; one whose finished marks changed counts a remote revision too.
    void applyRemote(SessionCanvas canvas);
    // Ids the canvas holds by another road than the peers' canvas: queued contributions and marks
    // another device's room commit took into the note.
    IdSet knownMarkIDs() const;
    // The peers' marks the user's post takes in, from peers that handed over and from those present;
    // neither known nor erased here.
    std::vector<Mark> remoteMarksForDraft() const;
    std::vector<Mark> remoteMarksInProgress() const;
    // The peers' marks the surface draws: all of them until some peer handed its work over. Worked
    // out again only when the peers' finished marks, the known ids or the erased ones change.
    SharedList<Mark> remoteMarksToShow() const;
    // The draft to post: the user's marks with the peers', in the order the canvas first saw them.
    DrawingDraft adoptRoomCommit() const;

    // History and saving.
    void undo();
    void redo();
    void clear();
    bool canPost() const;
    // Writes the draft as it is now, after every earlier save; nothing before `loaded` or after `left`.
    void scheduleDraftSave();
    const std::shared_ptr<TaskHandle>& writes() const { return writes_; }
    const std::optional<StorageError>& saveError() const { return saveError_; }
    void dismissSaveError() { assign(saveError_, std::nullopt); }

    // Opening, posting and leaving.
    const std::optional<NewNoteFailure>& postFailure() const { return postFailure_; }
    void dismissPostFailure() { assign(postFailure_, std::nullopt); }
    // A real photo (not a rendered paper) under a note that has no posted revision yet: something to
    // send even with nothing drawn.
    bool photoNotYetPosted() const;
    // Hands a new note's drawing to the poster once the running fill and the last save are done;
    // answers the conversation that received it. A failure keeps the draft and saving resumes.
    QCoro::Task<std::optional<EntityID<ConversationKind>>> post();
    // Ends the canvas keeping the draft, after the running fill, with its last save written; when the
    // draft could not be written the canvas stays open with the failure in `saveError`.
    QCoro::Task<> leaveKeepingDraft();
    // Ends the canvas throwing the user's pending marks away, and the stored draft with them.
    QCoro::Task<> discardAndLeave();
    const std::optional<NewNoteStart>& start() const { return start_; }
    // Reads the saved draft, else applies the start; once per canvas.
    QCoro::Task<> open();
    // The starts of a new note, each a fresh draft on its background while nothing is drawn.
    void startOnPlainPaper(uint32_t argb);
    // A style that names a paper preset other than plain paper starts on it, else plain paper.
    QCoro::Task<> choosePaper(uint32_t argb, std::optional<std::string> style,
                              std::vector<PaperPreset> presets);
    // Falls back to plain paper when the paper cannot be rendered or kept.
    QCoro::Task<> startOnStyledPaper(PaperPreset preset, uint32_t argb);
    QCoro::Task<> startOnPhoto(CanvasPhoto photo);
    // Keeps the photo and waits for it to be framed.
    QCoro::Task<> importPhoto(std::vector<uint8_t> data, PhotoSource source);
    QCoro::Task<> finishFraming(PhotoCrop crop);
    void cancelFraming();
    const std::optional<PhotoSource>& askingPhoto() const { return askingPhoto_; }
    void setAskingPhoto(std::optional<PhotoSource> source) { assign(askingPhoto_, source); }
    void setChoosingStart(bool choosing) { assign(choosingStart_, choosing); }
    const std::optional<Framing>& framing() const { return framing_; }
    bool importingPhoto() const { return importingPhoto_; }
    const std::optional<std::string>& photoError() const { return photoError_; }
    void setPhotoError(std::optional<std::string> key) { assign(photoError_, std::move(key)); }
    // The decoded photo of a photo background.
    const std::shared_ptr<const PixelSurface>& paperPhoto() const { return paperPhoto_; }
    // Decodes the background's photo, from the file or the photo store, and lets the ink follow it.
    QCoro::Task<> loadPaperPhoto(std::optional<std::filesystem::path> file);
    // The mean luminance of a picture file, none when it cannot be read.
    static std::optional<double> measurePhotoLuminance(const std::filesystem::path& file);

    // The opened note.
    const std::optional<std::string>& openedNoteID() const { return openedNoteID_; }
    bool openedNotePosted() const { return openedNotePosted_; }
    const std::vector<Mark>& canonical() const { return canonical_; }
    const std::vector<QueuedContribution>& queued() const { return queued_; }
    const std::shared_ptr<const PixelSurface>& openingPicture() const { return openingPicture_; }
    bool openFailed() const { return openFailed_; }
    // The note's marks as published, then the queued contributions' marks it does not hold yet.
    std::vector<Mark> baseMarks() const;
    QCoro::Task<> reloadQueuedContributions();
    QCoro::Task<> discardQueuedContribution(std::string pendingId);
    // An open note follows every revision the phone learns of, live or not: a newer one than the
    // canvas shows becomes its base, the user's unsent marks kept on top. Watched while the canvas
    // follows its note.
    QCoro::Task<> catchUpWithNote();
    // The surface drew this note at this revision: the opening picture has served.
    void paperRendered(const std::optional<std::string>& noteID, int64_t revision);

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

    // Live drawing with peers: while the screen shows, the canvas follows the room of its note (the
    // opened one, or the fresh note once it is live) and shares what the user draws there.
    // Starts the comment watch and, once, the room's subscriptions; joins the note's room.
    void followLive();
    // Follows again after a stop, once the canvas is open.
    void resumeLive();
    void joinLiveNote(const Note& note);
    // Stops following and leaves the room, telling it whether the draft keeps unsaved work.
    void stopLive();
    bool followingLive() const { return !liveTasks_.empty(); }
    const std::optional<std::string>& liveNoteID() const { return liveNoteID_; }
    // The display names of the people of the live room, by user id, for the comments' authors.
    const std::map<std::string, std::string>& participantNames() const { return participantNames_; }
    // The other devices in the room.
    const std::vector<PeerIdentity>& participants() const { return participants_; }
    const IdSet& committedElsewhereIDs() const { return committedElsewhereIDs_; }
    void peersChanged(std::vector<PeerIdentity> peers);
    // Another device posted the note: the marks it took are sealed here and its person's name shows.
    void roomCommitted(const RoomCommit& commit);
    // A peer's roll as the room carries it; an unknown audience or a negative index is ignored.
    void ideaRollHeard(const IncomingIdeaRoll& roll);
    const std::optional<HeardIdeaRoll>& heardIdeaRoll() const { return heardIdeaRoll_; }
    void hearIdeaRoll(IdeaAudience audience, int64_t index);
    // Who just posted the note in the live session; for 3 seconds.
    const std::optional<std::string>& postedBy() const { return postedBy_; }
    void setPostedBy(std::optional<std::string> name) { assign(postedBy_, std::move(name)); }
    // Tells a live session which marks the opened note holds already.
    void acknowledgeNoteMarks(const std::vector<Mark>& marks);

    // The user's drawing going out to the room. The stroke being drawn goes in batches of its
    // settled points; every other change of the unposted marks is brought in step with what the
    // peers were sent.
    void beginLiveStroke();
    void streamLivePoints();
    // Before the stroke goes into the draft.
    void endLiveStroke();
    void cancelLiveStroke();
    // What the peers should have: the unsealed pending marks, the held sticker last.
    std::vector<Mark> marksToShare() const;
    // Withdraws what left, then sends what is new or changed.
    void syncSharedMarks();
    void shareMark(const Mark& mark);
    // The held sticker moved or changed but kept its id: shared at most every 50 ms, its last
    // state always.
    void shareHeldSticker();
    // Writes the room's ids into a draft with work that carries none yet.
    void stampDraftWithLiveRoom();
    // Announces the room commit of a post, which takes those marks out of what is shared.
    void withdrawSharedMarks(const IdSet& marks, const IdSet& comments);
    void withdrawAllSharedMarks();
    // Every mark the peers were sent and not told to drop, as it was sent.
    const std::map<std::string, Mark>& sharedMarks() const { return sharedMarks_; }
    int64_t sharedPoints() const { return sharedPoints_; }
    // Unless the user chose an ink: white ink on dark paper, the dark ink elsewhere.
    void followPaperWithInk(double luminance);
    bool loaded() const { return loaded_; }
    bool left() const { return left_; }
    bool posting() const { return posting_; }
    bool choosingStart() const { return choosingStart_; }
    const std::optional<Note>& note() const { return note_; }

    CanvasUsage* usage() const { return usage_.get(); }
    void setUsage(std::shared_ptr<CanvasUsage> usage) { usage_ = std::move(usage); }

    // Stores an edit's draft when it differs and counts a revision; answers whether it did.
    bool commitDraft(DrawingDraft draft);
    // Counts a use in the usage statistics, when there are any.
    void count(std::string_view key) const;
    // A held shape's new look, given to its unsnapped placement too.
    void reshapeHeld(const PlacedShape& shape);
    // The peers' marks to show changed without a new canvas from the room.
    void countRemoteRevision();

    // The wall clock in milliseconds since 1970, for the live batches.
    int64_t wallClock() const;
    // Sleeps on the steady clock, the service's when there is one.
    std::function<QCoro::Task<>(std::chrono::milliseconds)> steadySleep() const;
    static QCoro::Task<> loadParticipantNames(QPointer<CanvasModel> model,
                                              std::shared_ptr<LiveCanvasSession> live,
                                              std::string conversationId);

  private:
    // How near a shape's outline a touch picks it up, in canvas widths.
    static constexpr float shapePickReach = 0.03F;

    // Which input took a touch's begin; its end and cancel go there too.
    enum class TouchOwner { none, ink, eraser, shape };

    // The draft replaced by a fresh one on the background, unless something is drawn.
    bool startOnBackground(CanvasBackground background);
    void applyStart();
    // Everything of opening before the canvas follows its live room.
    QCoro::Task<> openDrawing();
    QCoro::Task<> openNote(std::string noteID, DrawingDraft base);
    // Ends the text being written and waits for a running fill, so both are part of what is
    // posted; false when the canvas went away meanwhile.
    QCoro::Task<bool> settleForPost();
    // The hand-off begins once the last save is written, so the stored draft is what is posted.
    QCoro::Task<bool> beginHandOff();
    QCoro::Task<std::optional<EntityID<ConversationKind>>> postContribution();
    QCoro::Task<> withdrawPostedMarks(const DrawingDraft& posted, std::string noteID);

    // A draft with nothing on the background: no marks, logs, live ids or sets.
    static DrawingDraft freshDraft(CanvasBackground background);
    void setDraft(DrawingDraft draft);
    void inkFollowsPaper();
    void countRevision();
    void undoOrRedo(DrawingDraft (DrawingDraft::*operation)() const, std::string_view key);
    static QCoro::Task<> writeDraft(std::shared_ptr<TaskHandle> previous,
                                    std::shared_ptr<CanvasDrafts> drafts, DrawingDraft draft, std::string key,
                                    QPointer<CanvasModel> model);

    void startRevisionWatch();
    void stopRevisionWatch();

    // Live drawing.
    void sendAll(const std::vector<LiveStrokeOperation>& operations);
    void withdrawShared(const Mark& mark);
    static QCoro::Task<> clearPostedBy(QPointer<CanvasModel> model, std::string name);
    static QCoro::Task<> shareHeldStickerLater(std::shared_ptr<const TaskHandle> handle,
                                               QPointer<CanvasModel> model, std::chrono::milliseconds wait);

    // The object in hand.
    void setActiveSticker(std::optional<Sticker> sticker);
    void heldStickerChanged(const std::optional<Sticker>& previous);
    void removeEditedMark(const std::optional<Sticker>& edited);
    // The held sticker rebuilt around a text box's new text or style, at the box's scale.
    void restyleWriting(const std::function<void(TextWriting&)>& change);
    void rewriteHeld(TextWriting next);
    std::string heldTextTrimmed() const;
    void resumeChoosingSpot();
    void shapeInput(const CanvasInputEvent& event);
    void shapeGrabEnd();
    void shapeDragTo(const NormalizedPoint& point);
    void finishShapeDraft();
    std::optional<Sticker> pickable(const std::string& id) const;
    static QCoro::Task<> loadRemotePictures(QPointer<CanvasModel> model);
    static QCoro::Task<> loadBitmap(QPointer<CanvasModel> model, std::shared_ptr<CanvasPictures> store,
                                    std::string imageID);

    // Input.
    void handle(const CanvasInputEvent& event);
    bool blocked() const;
    void viewStep(const CanvasInputEvent::View& view);
    void inkBegin(const NormalizedPoint& point);
    void inkExtend(const std::vector<NormalizedPoint>& points);
    void inkCancel();
    void addPoints(std::span<const NormalizedPoint> points);
    void clearPoints();
    void finishStroke();
    void syncDrawingLine();
    std::optional<Stroke> makeStroke(std::vector<NormalizedPoint> points, const std::string& id) const;
    std::optional<Stroke> frozenStroke(std::vector<NormalizedPoint> points) const;

    const CanvasAuthor author_;
    const CanvasTarget target_;
    const std::optional<NewNoteStart> start_;
    const Services services_;

    DrawingDraft draft_;
    MarkOrder markOrder_;
    int64_t revision_ = 0;

    std::optional<Stroke> formingStroke_;

    // The stroke being drawn with its points so far, kept up to date a sample at a time: only the
    // points after the smoother's settled ones are copied again, so no sample copies the stroke.
    Stroke shown_;
    int64_t shownSettled_ = 0;
    int64_t invalidSettled_ = 0; // among the settled points
    mutable std::optional<Stroke> unfrozen_;
    bool drawingLine_ = false;
    std::optional<StrokeSmoother> smoother_;
    std::string inProgressID_;
    float scale_ = 1;
    float panX_ = 0;
    float panY_ = 0;
    int64_t cancelledStrokes_ = 0;
    float paperWidthPoints_ = 0;
    TouchOwner touchOwner_ = TouchOwner::none;

    std::optional<Sticker> activeSticker_;
    std::optional<HeldLook> heldLook_;
    std::optional<Sticker> editing_;
    std::optional<TextWriting> textStyle_;
    std::optional<Sticker> rawPlacement_;
    bool imageTool_ = false;
    bool stickerTool_ = false;
    ImageFrame stickerEdge_{0xFFFFFFFF, 0.04F, 0, RevisionWire::FrameStyle::outline};
    bool shapeTool_ = false;
    ShapeKind shapeKind_ = ShapeKind::rectangle;
    float shapeCorner_ = 0;
    bool shapeSnapped_ = false;
    std::optional<Sticker> shapeDraft_;
    std::optional<NormalizedPoint> shapeAnchor_;
    std::string shapeDraftID_;
    std::optional<NormalizedPoint> shapeGrab_;
    std::optional<NormalizedPoint> imageSpot_;
    std::optional<ImageFrame> imageFrame_;
    std::optional<ImageFrame> heldFrame_;
    bool importingImage_ = false;
    bool imageFailed_ = false;
    bool imageLimitHit_ = false;
    PictureBitmaps pictures_;
    IdSet missingPictures_;
    std::vector<FramePreset> framePresets_;

    bool textTool_ = false;
    bool choosingTextSpot_ = false;
    std::optional<TextWriting> writing_;
    bool typing_ = false;

    SessionCanvas remote_;
    // Every peer's finished marks as one list, and the pictures their stickers carry, kept in step
    // with `remote_`.
    SharedList<Mark> remoteCompleted_;
    IdSet remotePictureIDs_;
    // The last selection of the peers' marks to draw while some peer had handed over, with its inputs.
    struct ShownRemote {
        int64_t remoteRevision = 0;
        IdSet known;
        IdSet dismissed;
        SharedList<Mark> marks;
    };
    mutable std::optional<ShownRemote> shownRemote_;
    int64_t remoteRevision_ = 0;
    int64_t remoteFrame_ = 0;
    std::vector<std::shared_ptr<Job>> liveTasks_;
    // The watch of the note's newer revisions; none while the canvas does not follow its note.
    std::shared_ptr<TaskHandle> revisionWatch_;
    std::optional<std::string> liveNoteID_;
    std::vector<PeerIdentity> participants_;
    IdSet committedElsewhereIDs_;
    StrokeBatcher liveBatcher_;
    int64_t sharedPoints_ = 0;
    NormalizedPoint sharedStart_; // the first point of the stroke being drawn, as it went out
    // A device came into the room after the stroke being drawn began: it never heard the begin, so
    // the finished stroke goes to the room whole.
    bool strokeStartMissed_ = false;
    std::map<std::string, Mark> sharedMarks_;
    int64_t lastInHandShare_ = 0;
    std::shared_ptr<TaskHandle> inHandShare_;
    std::shared_ptr<CanvasUsage> usage_;

    bool choosingStart_ = false;
    std::shared_ptr<const PixelSurface> paperPhoto_;
    std::optional<PhotoSource> askingPhoto_;
    std::optional<Framing> framing_;
    bool importingPhoto_ = false;
    std::optional<std::string> photoError_;
    std::optional<std::string> openedNoteID_;
    bool openedNotePosted_ = false;
    std::vector<Mark> canonical_;
    std::vector<QueuedContribution> queued_;
    std::shared_ptr<const PixelSurface> openingPicture_;
    bool openFailed_ = false;
    bool posting_ = false;
    std::optional<NewNoteFailure> postFailure_;
    std::optional<Note> note_;
    bool loaded_ = false;
    std::optional<StorageError> saveError_;
    std::shared_ptr<TaskHandle> writes_;
    bool left_ = false;
    std::map<std::string, std::string> participantNames_;
    std::optional<HeardIdeaRoll> heardIdeaRoll_;
    std::optional<std::string> postedBy_;

    CanvasTools tools_{*this};
    CanvasErasing erasing_{*this};
    CanvasFill fills_{*this};
    CanvasComments comments_{*this};

    // The parts notify through the model.
    friend class CanvasPart;
};

} // namespace orvi
