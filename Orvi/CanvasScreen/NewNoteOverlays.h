#pragma once

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace orvi {

class CameraController;
class CameraView;
class CanvasScreenState;
class NewNoteChooser;
class PhotoFramingView;
class Sheet;
class StickerCutScreen;
class StickerLibrarySheet;
class StickerLibraryStore;

// The new-note screens over the drawing screen, each shown while the screen's state asks for it:
// the chooser while the note chooses its start, the camera while it asks for a photo to be taken,
// photo framing while a kept photo waits, the sticker
// library sheet, and the cut-out editor while a photo for a new sticker waits. It passes each its inputs and
// actions and closes it; the screens never close themselves. Main thread.
class NewNoteOverlays : public QObject {
    Q_OBJECT
  public:
    // The camera screen's state, over a capture service of its own.
    using MakeCamera = std::function<std::unique_ptr<CameraController>()>;

    // The state and the host outlive the overlays; without a library the sheet is empty. Without a
    // maker the camera is Qt Multimedia's.
    NewNoteOverlays(CanvasScreenState& state, QWidget& host, StickerLibraryStore* library,
                    MakeCamera makeCamera = {});
    ~NewNoteOverlays() override;

    NewNoteChooser* chooser() const;
    CameraView* camera() const;
    PhotoFramingView* framing() const;
    Sheet* stickerSheet() const;
    StickerCutScreen* cutScreen() const;
    // The views follow the host's size.
    void place();
    // Ends the work of the views shown, waiting for it: for the host, while it is still whole.
    void endWork();

  private:
    void update();
    void showChooser(bool shown);
    void showCamera(bool shown);
    void showFraming(bool shown);
    void showStickerSheet(bool shown);
    void showCutScreen(bool shown);

    CanvasScreenState& state_;
    QWidget& host_;
    StickerLibraryStore* library_;
    MakeCamera makeCamera_;
    QThreadPool decoding_;
    QPointer<NewNoteChooser> chooser_;
    QPointer<CameraView> camera_;
    QPointer<PhotoFramingView> framing_;
    QPointer<Sheet> stickerSheet_;
    QPointer<StickerLibrarySheet> stickerLibrary_;
    QPointer<StickerCutScreen> cutScreen_;
};

} // namespace orvi
