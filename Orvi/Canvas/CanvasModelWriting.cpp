#include "Orvi/Canvas/CanvasModel.h"

#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Models/UsageKeys.h"
#include "OrviCore/Render/TextLayout.h"

#include <QThread>

#include <algorithm>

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

} // namespace

void CanvasModel::chooseWriteTool() {
    Q_ASSERT(thread() == QThread::currentThread());
    leavePictureTool();
    leaveShapeTool();
    assign(textTool_, true);
    if (!writing_) {
        assign(choosingTextSpot_, true);
    }
}

void CanvasModel::leaveTextTool() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (writing_) {
        closeTextBox();
    }
    assign(textTool_, false);
    assign(choosingTextSpot_, false);
}

TextWriting CanvasModel::currentTextStyle() const {
    if (writing_) {
        return *writing_;
    }
    if (textStyle_) {
        return *textStyle_;
    }
    TextWriting style;
    style.textARGB = tools_.colorARGB();
    return style;
}

void CanvasModel::startTextBox(const NormalizedPoint& point) {
    Q_ASSERT(thread() == QThread::currentThread());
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
    setActiveSticker(Sticker::make(writing.stickerID, author_.userID, author_.deviceID, "", point,
                                   static_cast<float>(block->width) * TextWriting::widthPerPixel, 0,
                                   block->aspectRatio(), writing.written(), std::nullopt, std::nullopt));
    assign(rawPlacement_, std::nullopt);
}

void CanvasModel::rewriteHeld(TextWriting next) {
    const auto& held = *activeSticker_;
    auto old = held.text ? *held.text : writing_->written();
    auto oldWidth = blockWidth(old.text, old.font);
    auto block = TextLayout::measure(next.text, next.font);
    // The box keeps its scale: the same width per laid-out unit.
    auto width = std::clamp(held.width / oldWidth * static_cast<float>(block->width), Sticker::minWidth,
                            Sticker::maxWidth);
    assign(writing_, std::move(next));
    auto written = writing_->written();
    auto rewritten = held.replacing({.width = width, .aspectRatio = block->aspectRatio(), .text = written});
    if (rawPlacement_ && rawPlacement_->stickerID == rewritten.stickerID) {
        assign(rawPlacement_, rewritten.replacing({.center = rawPlacement_->center,
                                                   .rotationDegrees = rawPlacement_->rotationDegrees}));
    }
    setActiveSticker(std::move(rewritten));
}

void CanvasModel::setWritingText(const std::string& text) {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!writing_ || !activeSticker_) {
        return;
    }
    auto next = *writing_;
    next.text = text;
    rewriteHeld(std::move(next));
}

void CanvasModel::restyleWriting(const std::function<void(TextWriting&)>& change) {
    // A reopened sticker is restyled alone; otherwise the style is remembered for the next boxes.
    if (!(writing_ && editing_)) {
        auto style = currentTextStyle();
        style.stickerID.clear();
        style.text.clear();
        change(style);
        assign(textStyle_, std::move(style));
    }
    if (!writing_ || !activeSticker_) {
        return;
    }
    auto next = *writing_;
    change(next);
    rewriteHeld(std::move(next));
}

void CanvasModel::setTextColour(uint32_t argb) {
    restyleWriting([&](TextWriting& style) { style.textARGB = argb; });
}

void CanvasModel::setBoxColour(std::optional<uint32_t> argb) {
    restyleWriting([&](TextWriting& style) { style.backgroundARGB = argb; });
}

void CanvasModel::setTextFont(RevisionWire::TextFont font) {
    restyleWriting([&](TextWriting& style) { style.font = font; });
}

void CanvasModel::setBoxOpacity(float opacity) {
    auto clamped = opacity <= faintestBox ? faintestBox : std::min(opacity, 1.0F);
    restyleWriting([&](TextWriting& style) { style.boxOpacity = clamped; });
}

void CanvasModel::chooseTextFont(RevisionWire::TextFont font) {
    count(UsageCounter::font(RevisionWire::androidName(font)));
    setTextFont(font);
}

std::string CanvasModel::heldTextTrimmed() const {
    if (!activeSticker_ || !activeSticker_->text) {
        return {};
    }
    auto text = activeSticker_->text->text;
    while (!text.empty() && isWhitespace(text.back())) {
        text.pop_back();
    }
    return text;
}

void CanvasModel::stopTyping() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!writing_) {
        return;
    }
    auto trimmed = heldTextTrimmed();
    if (!activeSticker_ || isBlank(trimmed)) {
        closeTextBox();
        return;
    }
    if (!activeSticker_->text || activeSticker_->text->text != trimmed) {
        setWritingText(trimmed);
    }
    assign(typing_, false);
}

bool CanvasModel::reopenKeyboard(const NormalizedPoint& point) {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!activeSticker_ || !writing_ || !activeSticker_->covers(point, draft_.aspectRatio(), 0)) {
        return false;
    }
    assign(typing_, true);
    return true;
}

void CanvasModel::closeTextBox() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!writing_) {
        return;
    }
    auto trimmed = heldTextTrimmed();
    if (activeSticker_ && !isBlank(trimmed)) {
        if (!activeSticker_->text || activeSticker_->text->text != trimmed) {
            setWritingText(trimmed);
        }
        commitHeld();
        resumeChoosingSpot();
        return;
    }
    // A blank box leaves no trace; a reopened sticker emptied this way leaves the draft.
    auto edited = editing_;
    setActiveSticker(std::nullopt);
    assign(writing_, std::nullopt);
    assign(editing_, std::nullopt);
    assign(typing_, false);
    assign(rawPlacement_, std::nullopt);
    resumeChoosingSpot();
    removeEditedMark(edited);
    countRevision();
}

void CanvasModel::resumeChoosingSpot() {
    if (textTool_) {
        assign(choosingTextSpot_, true);
    }
}

void CanvasModel::finishWriting() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (writing_) {
        closeTextBox();
    } else if (activeSticker_) {
        commitHeld();
    }
}

} // namespace orvi
