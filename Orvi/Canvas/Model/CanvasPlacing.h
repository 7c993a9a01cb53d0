#pragma once

#include "OrviCore/Canvas/TextWriting.h"
#include "OrviCore/Drawing/Drawing.h"
#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Drawing/Sticker.h"
#include "OrviCore/Drawing/Stroke.h"
#include "OrviCore/Render/Pictures.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

class CanvasModel;

// What the drawing surface asks of the canvas model beyond its draft, tool and stroke: the object in
// hand and the text box with their operations, the decoded pictures and paper photo, and the live
// peers' content. The host gives the surface the model's implementation; every answer of this base
// is "nothing held, nothing loaded, no peers", and every operation does nothing.
class CanvasPlacing {
  public:
    virtual ~CanvasPlacing() = default;

    // The object in hand: a new one, or one picked up from the draft.
    virtual std::optional<Sticker> activeSticker(const CanvasModel& model) const;

    // Content.
    virtual int64_t remoteRevision() const { return 0; }
    // The live peers' strokes still being drawn, under the user's own.
    virtual std::vector<Stroke> remoteInProgress() const { return {}; }
    virtual const Pictures& pictures() const;
    virtual std::shared_ptr<const PixelSurface> paperPhoto() const { return nullptr; }
    // A picture of the note shown while its first image renders.
    virtual bool showsOpeningPicture() const { return false; }
    // The marks as shown, the held object among them when it was picked up from the draft.
    virtual std::vector<Mark> displayMarks(const CanvasModel& model) const;
    // The draft's background and the shown marks without the held object.
    virtual Drawing drawingBelowHeld(const CanvasModel& model) const;
    // Where the held object lies among `shown`, none when it lies above them all.
    virtual std::optional<size_t> heldMarkIndex(const CanvasModel& model,
                                                const std::vector<Mark>& shown) const;

    // Modes.
    virtual bool isHolding(const CanvasModel& model) const;
    virtual bool choosingTextSpot() const { return false; }
    virtual bool textTool() const { return false; }
    virtual bool imageTool() const { return false; }
    virtual bool shapeTool() const { return false; }
    virtual bool typing() const { return false; }
    virtual std::optional<TextWriting> writing() const { return std::nullopt; }
    // A shape being dragged out.
    virtual std::optional<Sticker> shapeDraft() const { return std::nullopt; }
    // The draft's stickers a tap could pick up, in draft order.
    virtual std::vector<Sticker> pickableStickers() const { return {}; }

    // The held object; distances in paper units, turns in degrees.
    virtual void moveHeld(float /*dx*/, float /*dy*/) {}
    virtual void transformHeld(float /*scale*/, float /*rotation*/) {}
    virtual void stretchHeld(float /*scaleX*/, float /*scaleY*/) {}
    virtual void dragLineEnd(int /*end*/, NormalizedPoint /*to*/) {}
    virtual void commitShapeChange() {}
    virtual void removeHeld() {}
    // PNG or other encoded picture bytes pasted into the text box.
    virtual void pastePicture(std::vector<uint8_t> /*data*/) {}

    // Taps while placing; `placingTap` answers whether a picture is to be chosen for the spot.
    virtual bool placingTap(NormalizedPoint /*point*/) { return false; }
    virtual void startTextBox(NormalizedPoint /*point*/) {}
    virtual void closeTextBox() {}
    virtual bool reopenKeyboard(NormalizedPoint /*point*/) { return false; }
    virtual void setWritingText(std::string /*text*/) {}
    virtual void stopTyping() {}
};

} // namespace orvi
