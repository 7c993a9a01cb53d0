#pragma once

#include <QObject>
#include <QPointer>
#include <QThreadPool>

namespace orvi {

class CanvasScreenState;
class NewNoteChooser;
class PhotoFramingView;
class Sheet;
class StickerCutScreen;
class StickerLibraryStore;

// The new-note screens over the drawing screen, each shown while the screen's state asks for it:
// the chooser while the note chooses its start, photo framing while a kept photo waits, the sticker
// library sheet, and the cut-out editor while a photo for a new sticker waits. It passes each its inputs and
// actions and closes it; the screens never close themselves. Main thread.
class NewNoteOverlays : public QObject {
    Q_OBJECT
  public:
    // The state and the host outlive the overlays; without a library the sheet is empty.
    NewNoteOverlays(CanvasScreenState& state, QWidget& host, StickerLibraryStore* library);
    ~NewNoteOverlays() override;

    NewNoteChooser* chooser() const;
    PhotoFramingView* framing() const;
    Sheet* stickerSheet() const;
    StickerCutScreen* cutScreen() const;
    // The views follow the host's size.
    void place();

  private:
    void update();
    void showChooser(bool shown);
    void showFraming(bool shown);
    void showStickerSheet(bool shown);
    void showCutScreen(bool shown);

    CanvasScreenState& state_;
    QWidget& host_;
    StickerLibraryStore* library_;
    QThreadPool decoding_;
    QPointer<NewNoteChooser> chooser_;
    QPointer<PhotoFramingView> framing_;
    QPointer<Sheet> stickerSheet_;
    QPointer<StickerCutScreen> cutScreen_;
};

} // namespace orvi
