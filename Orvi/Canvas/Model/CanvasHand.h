#pragma once

#include "Orvi/Canvas/Model/CanvasPart.h"
#include "Orvi/Canvas/Model/HeldLook.h"
#include "OrviCore/Drawing/Drawing.h"
#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Drawing/Sticker.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvi {

class CanvasDocument;
class CanvasImages;
class CanvasLive;
class CanvasSetup;
class CanvasShapes;
class CanvasSharing;
class CanvasWriting;

// The object in hand: a picture, text box or shape placed or edited outside the draft until it is
// let go. Only the draft's pending stickers can be picked up again.
class CanvasHand : public CanvasPart {
  public:
    struct Uses {
        const CanvasChanges& changes;
        CanvasDocument& document;
        const CanvasSetup& setup;
        CanvasWriting& text;
        CanvasImages& images;
        CanvasShapes& shapes;
        CanvasSharing& sharing;
        const CanvasLive& live;
    };

    explicit CanvasHand(Uses uses) : CanvasPart(uses.changes), uses_(uses) {}

    const std::optional<Sticker>& activeSticker() const { return activeSticker_; }
    const std::optional<HeldLook>& heldLook() const { return heldLook_; }
    // The held sticker as the draft holds it, when it was picked up from there.
    const std::optional<Sticker>& editing() const { return editing_; }
    void setEditing(std::optional<Sticker> sticker) { assign(editing_, std::move(sticker)); }
    // The held sticker before snapping.
    const std::optional<Sticker>& rawPlacement() const { return rawPlacement_; }
    void setRawPlacement(std::optional<Sticker> sticker) { assign(rawPlacement_, std::move(sticker)); }
    bool isHolding() const;
    std::vector<Sticker> pickableStickers() const;
    void setActiveSticker(std::optional<Sticker> sticker);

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
    // Takes a picked-up sticker's mark out of the draft.
    void removeEditedMark(const std::optional<Sticker>& edited);

    // Follow the fingers on an unsnapped placement; what shows is snapped.
    void moveHeld(float dx, float dy);
    void transformHeld(float scale, float rotation);
    void stretchHeld(float scaleX, float scaleY);
    void adjustHeld(const std::function<Sticker(const Sticker&)>& change);
    // Drags the start (0) or the end (any other) of a held line, the other end staying put.
    void dragLineEnd(int end, const NormalizedPoint& finger);
    // The held sticker and its unsnapped placement, changed alike.
    void changeHeld(const Sticker::Changes& changes);
    // A held shape's new look, given to its unsnapped placement too.
    void reshapeHeld(const PlacedShape& shape);

    // The marks to draw: the note's, then the pending ones with the held sticker and the live
    // peers' in the order the canvas first saw them.
    std::vector<Mark> displayMarks() const;
    // Where the held sticker lies among the marks, none when it is on top or not there.
    std::optional<size_t> heldMarkIndex(std::span<const Mark> marks) const;
    // What lies under the held sticker, for the surface to keep while the sticker moves.
    Drawing drawingBelowHeld() const;

  private:
    void heldStickerChanged(const std::optional<Sticker>& previous);
    std::optional<Sticker> pickable(const std::string& id) const;

    Uses uses_;
    std::optional<Sticker> activeSticker_;
    std::optional<HeldLook> heldLook_;
    std::optional<Sticker> editing_;
    std::optional<Sticker> rawPlacement_;
};

} // namespace orvi
