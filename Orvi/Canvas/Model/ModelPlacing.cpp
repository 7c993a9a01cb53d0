#include "Orvi/Canvas/Model/ModelPlacing.h"

#include "Orvi/Canvas/Model/CanvasModel.h"

namespace orvi {

std::optional<Sticker> ModelPlacing::activeSticker(const CanvasModel& model) const {
    return model.hand().activeSticker();
}

int64_t ModelPlacing::remoteRevision() const {
    return model_ ? model_->live().remoteRevision() : 0;
}

std::vector<Stroke> ModelPlacing::remoteInProgress() const {
    return model_ ? model_->live().remote().inProgress() : std::vector<Stroke>{};
}

const Pictures& ModelPlacing::pictures() const {
    if (model_ && model_->images().pictures() != seen_) {
        seen_ = model_->images().pictures();
        paintable_ = paintablePictures(seen_);
    }
    return paintable_;
}

std::shared_ptr<const PixelSurface> ModelPlacing::paperPhoto() const {
    return model_ ? model_->opening().paperPhoto() : nullptr;
}

bool ModelPlacing::showsOpeningPicture() const {
    return model_ && model_->opening().openingPicture();
}

std::vector<Mark> ModelPlacing::displayMarks(const CanvasModel& model) const {
    return model.hand().displayMarks();
}

Drawing ModelPlacing::drawingBelowHeld(const CanvasModel& model) const {
    return model.hand().drawingBelowHeld();
}

std::optional<size_t> ModelPlacing::heldMarkIndex(const CanvasModel& model,
                                                  const std::vector<Mark>& shown) const {
    return model.hand().heldMarkIndex(shown);
}

bool ModelPlacing::isHolding(const CanvasModel& model) const {
    return model.hand().isHolding();
}

bool ModelPlacing::choosingTextSpot() const {
    return model_ && model_->text().choosingTextSpot();
}

bool ModelPlacing::textTool() const {
    return model_ && model_->text().textTool();
}

bool ModelPlacing::imageTool() const {
    return model_ && model_->images().imageTool();
}

bool ModelPlacing::shapeTool() const {
    return model_ && model_->shapes().shapeTool();
}

bool ModelPlacing::typing() const {
    return model_ && model_->text().typing();
}

std::optional<TextWriting> ModelPlacing::writing() const {
    return model_ ? model_->text().writing() : std::nullopt;
}

std::optional<Sticker> ModelPlacing::shapeDraft() const {
    return model_ ? model_->shapes().shapeDraft() : std::nullopt;
}

std::vector<Sticker> ModelPlacing::pickableStickers() const {
    return model_ ? model_->hand().pickableStickers() : std::vector<Sticker>{};
}

void ModelPlacing::moveHeld(float dx, float dy) {
    if (model_) {
        model_->hand().moveHeld(dx, dy);
    }
}

void ModelPlacing::transformHeld(float scale, float rotation) {
    if (model_) {
        model_->hand().transformHeld(scale, rotation);
    }
}

void ModelPlacing::stretchHeld(float scaleX, float scaleY) {
    if (model_) {
        model_->hand().stretchHeld(scaleX, scaleY);
    }
}

void ModelPlacing::dragLineEnd(int end, NormalizedPoint to) {
    if (model_) {
        model_->hand().dragLineEnd(end, to);
    }
}

void ModelPlacing::commitShapeChange() {
    if (model_) {
        model_->hand().commitShapeChange();
    }
}

void ModelPlacing::removeHeld() {
    if (model_) {
        model_->hand().removeHeld();
    }
}

void ModelPlacing::pastePicture(std::vector<uint8_t> data) {
    if (model_) {
        model_->images().pastePicture(std::move(data));
    }
}

bool ModelPlacing::placingTap(NormalizedPoint point) {
    return model_ && model_->hand().placingTap(point);
}

void ModelPlacing::startTextBox(NormalizedPoint point) {
    if (model_) {
        model_->text().startTextBox(point);
    }
}

void ModelPlacing::closeTextBox() {
    if (model_) {
        model_->text().closeTextBox();
    }
}

bool ModelPlacing::reopenKeyboard(NormalizedPoint point) {
    return model_ && model_->text().reopenKeyboard(point);
}

void ModelPlacing::setWritingText(std::string text) {
    if (model_) {
        model_->text().setWritingText(text);
    }
}

void ModelPlacing::stopTyping() {
    if (model_) {
        model_->text().stopTyping();
    }
}

} // namespace orvi
