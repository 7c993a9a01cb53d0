#include "Orvi/Canvas/Model/CanvasWriting.h"

#include "Orvi/Canvas/Model/CanvasDocument.h"
#include "Orvi/Canvas/Model/CanvasHand.h"
#include "Orvi/Canvas/Model/CanvasImages.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include "Orvi/Canvas/Model/CanvasShapes.h"
#include "Orvi/Canvas/Model/CanvasTools.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Render/TextLayout.h"
#include "OrviCore/Usage/UsageKeys.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvi {

namespace {

constexpr float faintestBox = 0.03F;

bool isWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isBlank(const std::string& text) {
    return std::ranges::all_of(text, isWhitespace);
}

float blockWidth(const std::string& text, RevisionWire::TextFont font) {
    return static_cast<float>(TextLayout::measure(text, font)->width);
}

// `center` moved across so that a box of `box`'s size and turn stays within the paper's width: one
// written near an edge grows away from it, and one wider than the paper stands in its middle.
NormalizedPoint keptAcrossThePaper(const Sticker& box, NormalizedPoint center) {
    const double turn = box.rotationDegrees * std::numbers::pi / 180;
    const double half =
        0.5 * (std::abs(box.width * std::cos(turn)) + std::abs(box.width / box.aspectRatio * std::sin(turn)));
    center.x = static_cast<float>(std::clamp<double>(center.x, std::min(half, 0.5), std::max(1 - half, 0.5)));
    return center;
}

} // namespace

void CanvasWriting::chooseWriteTool() {
    Q_ASSERT(onCanvasThread());
    uses_.images.leavePictureTool();
    uses_.shapes.leaveShapeTool();
    assign(textTool_, true);
    if (!writing_) {
        assign(choosingTextSpot_, true);
    }
}

void CanvasWriting::leaveTextTool() {
    Q_ASSERT(onCanvasThread());
    if (writing_) {
        closeTextBox();
    }
    assign(textTool_, false);
    assign(choosingTextSpot_, false);
}

TextWriting CanvasWriting::currentTextStyle() const {
    if (writing_) {
        return *writing_;
    }
    if (textStyle_) {
        return *textStyle_;
    }
    TextWriting style;
    style.textARGB = uses_.tools.colorARGB();
    return style;
}

void CanvasWriting::startTextBox(const NormalizedPoint& point) {
    Q_ASSERT(onCanvasThread());
    if (!choosingTextSpot_) {
        return;
    }
    auto writing = currentTextStyle();
    writing.stickerID = newLowerCaseUUID();
    writing.text.clear();
    auto block = TextLayout::measure("", writing.font);
    assign(choosingTextSpot_, false);
    assign(writing_, writing);
    assign(typing_, true);
    uses_.hand.setActiveSticker(
        Sticker::make(writing.stickerID, uses_.setup.author().userID, uses_.setup.author().deviceID, "",
                      point, static_cast<float>(block->width) * TextWriting::widthPerPixel, 0,
                      block->aspectRatio(), writing.written(), std::nullopt, std::nullopt));
    uses_.hand.setRawPlacement(std::nullopt);
}

void CanvasWriting::rewriteHeld(TextWriting next) {
    const auto& held = *uses_.hand.activeSticker();
    auto old = held.text ? *held.text : writing_->written();
    auto oldWidth = blockWidth(old.text, old.font);
    auto block = TextLayout::measure(next.text, next.font);
    // The box keeps its scale: the same width per laid-out unit.
    auto width = std::clamp(held.width / oldWidth * static_cast<float>(block->width), Sticker::minWidth,
                            Sticker::maxWidth);
    assign(writing_, std::move(next));
    auto written = writing_->written();
    auto rewritten = held.replacing({.width = width, .aspectRatio = block->aspectRatio(), .text = written});
    rewritten = rewritten.replacing({.center = keptAcrossThePaper(rewritten, rewritten.center)});
    if (uses_.hand.rawPlacement() && uses_.hand.rawPlacement()->stickerID == rewritten.stickerID) {
        const Sticker& raw = *uses_.hand.rawPlacement();
        const Sticker turned = rewritten.replacing({.rotationDegrees = raw.rotationDegrees});
        uses_.hand.setRawPlacement(turned.replacing({.center = keptAcrossThePaper(turned, raw.center)}));
    }
    uses_.hand.setActiveSticker(std::move(rewritten));
}

void CanvasWriting::setWritingText(const std::string& text) {
    Q_ASSERT(onCanvasThread());
    if (!writing_ || !uses_.hand.activeSticker()) {
        return;
    }
    auto next = *writing_;
    next.text = text;
    rewriteHeld(std::move(next));
}

void CanvasWriting::restyleWriting(const std::function<void(TextWriting&)>& change) {
    // A reopened sticker is restyled alone; otherwise the style is remembered for the next boxes.
    if (!(writing_ && uses_.hand.editing())) {
        auto style = currentTextStyle();
        style.stickerID.clear();
        style.text.clear();
        change(style);
        assign(textStyle_, std::move(style));
    }
    if (!writing_ || !uses_.hand.activeSticker()) {
        return;
    }
    auto next = *writing_;
    change(next);
    rewriteHeld(std::move(next));
}

void CanvasWriting::setTextColour(uint32_t argb) {
    restyleWriting([&](TextWriting& style) { style.textARGB = argb; });
}

void CanvasWriting::setBoxColour(std::optional<uint32_t> argb) {
    restyleWriting([&](TextWriting& style) { style.backgroundARGB = argb; });
}

void CanvasWriting::setTextFont(RevisionWire::TextFont font) {
    restyleWriting([&](TextWriting& style) { style.font = font; });
}

void CanvasWriting::setBoxOpacity(float opacity) {
    auto clamped = opacity <= faintestBox ? faintestBox : std::min(opacity, 1.0F);
    restyleWriting([&](TextWriting& style) { style.boxOpacity = clamped; });
}

void CanvasWriting::chooseTextFont(RevisionWire::TextFont font) {
    uses_.setup.count(UsageCounter::font(RevisionWire::androidName(font)));
    setTextFont(font);
}

std::string CanvasWriting::heldTextTrimmed() const {
    if (!uses_.hand.activeSticker() || !uses_.hand.activeSticker()->text) {
        return {};
    }
    auto text = uses_.hand.activeSticker()->text->text;
    while (!text.empty() && isWhitespace(text.back())) {
        text.pop_back();
    }
    return text;
}

void CanvasWriting::stopTyping() {
    Q_ASSERT(onCanvasThread());
    if (!writing_) {
        return;
    }
    auto trimmed = heldTextTrimmed();
    if (!uses_.hand.activeSticker() || isBlank(trimmed)) {
        closeTextBox();
        return;
    }
    if (!uses_.hand.activeSticker()->text || uses_.hand.activeSticker()->text->text != trimmed) {
        setWritingText(trimmed);
    }
    assign(typing_, false);
}

bool CanvasWriting::reopenKeyboard(const NormalizedPoint& point) {
    Q_ASSERT(onCanvasThread());
    if (!uses_.hand.activeSticker() || !writing_ ||
        !uses_.hand.activeSticker()->covers(point, uses_.document.draft().aspectRatio(), 0)) {
        return false;
    }
    assign(typing_, true);
    return true;
}

void CanvasWriting::closeTextBox() {
    Q_ASSERT(onCanvasThread());
    if (!writing_) {
        return;
    }
    auto trimmed = heldTextTrimmed();
    if (uses_.hand.activeSticker() && !isBlank(trimmed)) {
        if (!uses_.hand.activeSticker()->text || uses_.hand.activeSticker()->text->text != trimmed) {
            setWritingText(trimmed);
        }
        uses_.hand.commitHeld();
        resumeChoosingSpot();
        return;
    }
    // A blank box leaves no trace; a reopened sticker emptied this way leaves the draft.
    auto edited = uses_.hand.editing();
    uses_.hand.setActiveSticker(std::nullopt);
    assign(writing_, std::nullopt);
    uses_.hand.setEditing(std::nullopt);
    assign(typing_, false);
    uses_.hand.setRawPlacement(std::nullopt);
    resumeChoosingSpot();
    uses_.hand.removeEditedMark(edited);
    uses_.document.countRevision();
}

void CanvasWriting::resumeChoosingSpot() {
    if (textTool_) {
        assign(choosingTextSpot_, true);
    }
}

void CanvasWriting::finishWriting() {
    Q_ASSERT(onCanvasThread());
    if (writing_) {
        closeTextBox();
    } else if (uses_.hand.activeSticker()) {
        uses_.hand.commitHeld();
    }
}

void CanvasWriting::setWriting(std::optional<TextWriting> writing) {
    assign(writing_, std::move(writing));
}

void CanvasWriting::setTyping(bool typing) {
    assign(typing_, typing);
}

void CanvasWriting::setChoosingTextSpot(bool choosing) {
    assign(choosingTextSpot_, choosing);
}

} // namespace orvi
