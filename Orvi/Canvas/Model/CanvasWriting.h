#pragma once

#include "Orvi/Canvas/Model/CanvasPart.h"
#include "OrviCore/Canvas/TextWriting.h"
#include "OrviCore/Drawing/NormalizedPoint.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orvi {

class CanvasDocument;
class CanvasHand;
class CanvasImages;
class CanvasSetup;
class CanvasShapes;
class CanvasTools;

// The text tool: choosing the spot of a new box, the box being written with its keyboard, and the
// style the next box takes.
class CanvasWriting : public CanvasPart {
  public:
    struct Uses {
        const CanvasChanges& changes;
        CanvasDocument& document;
        const CanvasSetup& setup;
        const CanvasTools& tools;
        CanvasHand& hand;
        CanvasImages& images;
        CanvasShapes& shapes;
    };

    explicit CanvasWriting(Uses uses) : CanvasPart(uses.changes), uses_(uses) {}

    bool textTool() const { return textTool_; }
    bool choosingTextSpot() const { return choosingTextSpot_; }
    void setChoosingTextSpot(bool choosing);
    const std::optional<TextWriting>& writing() const { return writing_; }
    void setWriting(std::optional<TextWriting> writing);
    bool typing() const { return typing_; }
    void setTyping(bool typing);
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
    // Back to choosing a spot while the tool stays on.
    void resumeChoosingSpot();

  private:
    // The held sticker rebuilt around a text box's new text or style, at the box's scale.
    void restyleWriting(const std::function<void(TextWriting&)>& change);
    void rewriteHeld(TextWriting next);
    std::string heldTextTrimmed() const;

    Uses uses_;
    bool textTool_ = false;
    bool choosingTextSpot_ = false;
    std::optional<TextWriting> writing_;
    bool typing_ = false;
    std::optional<TextWriting> textStyle_;
};

} // namespace orvi
