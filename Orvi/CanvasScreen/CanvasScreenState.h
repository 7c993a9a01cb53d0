#pragma once

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Canvas/Surface/DrawingCanvasUIView.h"
#include "Orvi/CanvasScreen/PickerOpening.h"
#include "Orvi/CanvasScreen/PostAnswer.h"
#include "Orvi/CanvasScreen/SendSwipe.h"
#include "Orvi/Domain/Route.h"
#include "Orvi/Tools/ColourBook.h"
#include "Orvi/Tools/DrawingPacks.h"
#include "Orvi/Tools/ScreenClock.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/PhotoPicker/PhotoPicker.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>
#include <QImage>
#include <QRectF>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

class StickerLibraryStore;

// How far the shell's paper hand-off has got, as the drawing screen takes part in it: while one is
// active the surface takes no input, while it grows a cover hides the surface, and its identifier
// comes back in the surface's render report. It changes while the screen is up.
struct ScreenHandoff {
    bool active = false;
    bool growing = false;
    std::optional<QUuid> id;

    friend bool operator==(const ScreenHandoff&, const ScreenHandoff&) = default;
};

// Everything the drawing screen decides, apart from how it looks: whether the fan, the leave card,
// the colour sheet, the comments and the picture flows are up, the send swipe and throw, leaving
// once, the idea reel, and what the screen tells its model when it shows, goes or hears of a new
// catalog or wheel. The screen's widgets draw it and hand it their input. Main thread.
class CanvasScreenState : public ObservableObject {
    Q_OBJECT
  public:
    using IdeaAudienceSource = std::function<QCoro::Task<IdeaAudience>(
        std::optional<std::string> conversation, std::optional<std::string> peer)>;

    // What the route builder gives the screen; the model and book are the screen's own.
    struct Inputs {
        std::shared_ptr<CanvasModel> model;
        std::shared_ptr<ColourBook> book;
        std::shared_ptr<DrawingPacks> drawingPacks;
        // Without one, ideas are a friend's.
        IdeaAudienceSource ideaAudience;
        std::optional<NewNoteStart> requestedStart;
        // Leaves the screen; run at most once.
        std::function<void()> close;
        // The conversation a finished post went to; none for notes.
        std::function<void(EntityID<ConversationKind>)> posted;
        std::function<void(QRectF)> onPaperBounds;
        DrawingCanvasUIView::PaperRendered onPaperRendered;
        std::function<void()> onStartChooserDismissed;
        // The hand-off as the screen is made; `setHandoff` follows it from then on.
        ScreenHandoff handoff;
        std::optional<QImage> chooserBackdropImage;
        QRectF chooserBackdropFrame;
        // The photo picker of the picture tool and of the new-note chooser.
        std::shared_ptr<PhotoPicker> photoPicker;
        // The saved stickers; it outlives the screen. Without it the sticker sheet is empty.
        StickerLibraryStore* stickerLibrary = nullptr;
        std::shared_ptr<ScreenClock> clock = ScreenClock::system();
    };

    static constexpr std::chrono::milliseconds answerWait{900};
    static constexpr std::chrono::milliseconds answerPoll{50};

    explicit CanvasScreenState(Inputs inputs, QObject* parent = nullptr);

    CanvasModel& model() const { return *inputs_.model; }
    const std::shared_ptr<CanvasModel>& sharedModel() const { return inputs_.model; }
    ColourBook& book() const { return *inputs_.book; }
    DrawingPacks& drawingPacks() const { return *inputs_.drawingPacks; }
    const Inputs& inputs() const { return inputs_; }
    ScreenClock& clock() const { return *inputs_.clock; }

    // The rectangle the paper takes in a screen laid out in `container`.
    static QRectF paperFrame(QRectF container, float aspectRatio);

    // The view state.
    const ScreenHandoff& handoff() const { return handoff_; }
    void setHandoff(ScreenHandoff handoff) { assign(handoff_, std::move(handoff)); }
    bool leaving() const { return leaving_; }
    bool closing() const { return closing_; }
    bool fanOpen() const { return fanOpen_; }
    const std::vector<std::string>& ideaReel() const { return ideaReel_; }
    bool throwing() const { return throwing_; }
    const SendSwipe& swipe() const { return swipe_; }

    // Showing and going.
    void appeared();
    void removed();
    // Opens the model, then starts a new note on the route's paper while nothing is drawn.
    QCoro::Task<> load();
    void catalogChanged();
    void toolsChanged();

    // Back and leaving.
    void goBack();
    // The centre button's tap, which the end of a swipe does not count as.
    void toggleFan();
    // Opens or closes the fan whatever a swipe did: the typing tools and the fan's own close.
    void flipFan();
    // Leaves once, after the model's operation; a second leave while one runs does nothing.
    void leave(std::function<QCoro::Task<>(CanvasModel&)> after);
    // The leave card's three actions. Keeping closes only when the draft was written.
    void discardAndLeave();
    void keepAndLeave();
    void cancelLeaving();

    // Sending.
    void send();
    void sendDragChanged(double translation);
    void sendDragEnded(double translation, double fling);
    bool showsSwipeHint() const;
    // The card's effects: its upward offset, tilt in degrees and opacity.
    double cardOffset() const;
    double cardTilt() const;
    double cardOpacity() const;

    // Ideas.
    bool showsIdeaButton();
    void rollIdea();
    void landIdea(IdeaAudience audience, int64_t index);

    // Colours.
    const std::optional<PickerOpening>& picking() const { return picking_; }
    const std::optional<ColourTarget>& sampling() const { return sampling_; }
    uint32_t pickerLast() const { return pickerLast_; }
    uint32_t pickerStart() const { return pickerStart_; }
    void openColourSheet(ColourTarget target);
    uint32_t currentColour(ColourTarget target) const;
    void applyColour(uint32_t argb, ColourTarget target);
    // The sheet's glitter colours: the model's for the ink of the glitter tool, else none.
    std::vector<uint32_t> sheetMultiColours() const;
    void previewColour(uint32_t argb);
    void confirmColour(uint32_t argb);
    void pickFromDrawing();
    // The sheet went, by either action or by the user.
    void colourSheetDismissed();
    void applySample(uint32_t argb);
    void cancelSampling();

    // Comments.
    bool commentsPresent() const { return commentsPresent_; }
    bool commentsExpanded() const { return commentsExpanded_; }
    bool showsCommentsButton() const;
    void commentsButtonTapped();
    void setCommentsVisible(bool visible);

    // Pictures, photos and stickers.
    bool choosingPicture() const { return choosingPicture_; }
    bool stickerLibraryOpen() const { return stickerLibraryOpen_; }
    bool libraryChoosePhoto() const { return libraryChoosePhoto_; }
    bool loadingCutPicture() const { return loadingCutPicture_; }
    const std::optional<std::vector<uint8_t>>& stickerCutData() const { return stickerCutData_; }
    bool pictureIsSticker() const { return pictureIsSticker_; }
    // The picture tool needs an image: the sticker library or the photo picker.
    void pickImage();
    // The photo picker of the drawing answered.
    void picturePicked(PhotoPick pick);
    void setChoosingPicture(bool choosing);
    void stickerLibraryUse(std::vector<uint8_t> data);
    void stickerLibraryCreate();
    void stickerLibraryDismissed();
    void stickerCutDone(std::vector<uint8_t> data);
    void stickerCutCancelled();
    // The new-note chooser.
    void chooserStart(uint32_t argb, std::optional<std::string> style);
    bool chooserOffersPhotos() const;
    void chooserTakePhoto();
    void chooserChoosePhoto();
    void paperPicked(PhotoPick pick);
    // The chooser's own picker closed.
    void paperPickerClosed();
    // The camera.
    void cameraCancel();
    void cameraUseGallery();
    void cameraCaptured(std::vector<uint8_t> data);
    void cameraSelfie();
    // Photo framing.
    std::optional<std::filesystem::path> framingFile() const;
    void framingCancel();
    void framingUse(PhotoCrop crop);
    // Ends the work the state started, and the model's when the screen is all that holds it, waiting
    // for it: for the screen, before it comes apart.
    void endWork();

  Q_SIGNALS:
    // The button and the card followed the finger; nothing else changed.
    void swipeMoved();

  private:
    QCoro::Task<> awaitAnswer(std::shared_ptr<PostAnswer> answer, CancellationToken token);
    QCoro::Task<> resetSwipeFlag(CancellationToken token);
    QCoro::Task<> rollIdeaFor(std::optional<std::string> conversation, std::optional<std::string> peer);
    void setFanOpen(bool open);
    // The note is not on the server and holds the person's own comment, sent or being written.
    bool commentsNotYetPosted() const;
    // Runs `close` once through the same guard as every leave; false when a leave ran already.
    bool closeOnce();
    QCoro::Task<> presentPicker();
    QCoro::Task<> presentPaperPicker();
    QCoro::Task<> afterPickerClosed();
    QCoro::Task<> importPicture(std::vector<uint8_t> data);
    QCoro::Task<> importPictureThenShow(std::vector<uint8_t> data);
    QCoro::Task<> runLeave(std::function<QCoro::Task<>(CanvasModel&)> after, bool mustKeep,
                           CancellationToken token);
    void modelChanged();
    // Whether bytes a picker gave are an image this app reads.
    static bool readableImage(const PhotoPick& pick);
    std::optional<std::string> ideaConversation() const;
    std::optional<std::string> ideaPeer() const;

    Inputs inputs_;
    ScreenHandoff handoff_;
    bool leaving_ = false;
    bool closing_ = false;
    bool fanOpen_ = false;
    std::vector<std::string> ideaReel_;
    int64_t rolls_ = 0;
    bool throwing_ = false;
    SendSwipe swipe_;
    int64_t swipeResets_ = 0;

    std::optional<PickerOpening> picking_;
    std::optional<ColourTarget> sampling_;
    uint32_t pickerLast_ = 0;
    uint32_t pickerStart_ = 0;

    bool commentsPresent_ = false;
    bool commentsExpanded_ = false;

    bool choosingPicture_ = false;
    bool stickerLibraryOpen_ = false;
    bool libraryChoosePhoto_ = false;
    bool loadingCutPicture_ = false;
    std::optional<std::vector<uint8_t>> stickerCutData_;
    bool pictureIsSticker_ = false;

    // What the model showed last, so its handlers run on changes only.
    std::optional<CanvasLive::HeardIdeaRoll> heardRoll_;
    bool commentsOpen_ = false;
    bool shapeSnapped_ = false;
    std::optional<CanvasStarts::PhotoSource> askingPhoto_;
    ToolWheelSelection tools_;
    TaskScope tasks_;
};

} // namespace orvi
