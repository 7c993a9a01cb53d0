#include "Orvi/CanvasScreen/CanvasScreenState.h"

#include "OrviPlatform/UI/Animation.h"

namespace orvi {

namespace {

constexpr uint32_t opaqueWhite = 0xFFFFFFFF;

uint32_t opaque(uint32_t argb) {
    return argb | 0xFF000000U;
}

} // namespace

void CanvasScreenState::openColourSheet(ColourTarget target) {
    const uint32_t start = currentColour(target);
    pickerLast_ = start;
    pickerStart_ = start;
    assign(picking_, PickerOpening{QUuid::createUuid(), target, start});
}

uint32_t CanvasScreenState::currentColour(ColourTarget target) const {
    switch (target) {
    case ColourTarget::ink:
        return model().tools().colorARGB();
    case ColourTarget::text:
        return model().text().currentTextStyle().textARGB;
    case ColourTarget::box:
        return model().text().currentTextStyle().backgroundARGB.value_or(opaqueWhite);
    case ColourTarget::border:
        return model().images().currentImageFrame().argb.value_or(opaqueWhite);
    }
    return model().tools().colorARGB();
}

void CanvasScreenState::applyColour(uint32_t argb, ColourTarget target) {
    switch (target) {
    case ColourTarget::ink:
        model().tools().chooseInk(argb);
        break;
    case ColourTarget::text:
        model().text().setTextColour(argb);
        break;
    case ColourTarget::box:
        model().text().setBoxColour(opaque(argb));
        break;
    case ColourTarget::border:
        model().images().setFrameColour(opaque(argb));
        break;
    }
}

std::vector<uint32_t> CanvasScreenState::sheetMultiColours() const {
    if (picking_ && picking_->target == ColourTarget::ink && model().tools().tool() == DrawingTool::glitter) {
        return model().tools().glitterColors();
    }
    return {};
}

void CanvasScreenState::previewColour(uint32_t argb) {
    if (!picking_) {
        return;
    }
    pickerLast_ = argb;
    applyColour(argb, picking_->target);
}

void CanvasScreenState::confirmColour(uint32_t argb) {
    if (!picking_) {
        return;
    }
    const PickerOpening opening = *picking_;
    book().addRecent(argb);
    applyColour(argb, opening.target);
    pickerLast_ = opening.start;
    assign(picking_, std::nullopt);
}

void CanvasScreenState::pickFromDrawing() {
    if (!picking_) {
        return;
    }
    const PickerOpening opening = *picking_;
    applyColour(opening.start, opening.target);
    pickerLast_ = opening.start;
    picking_.reset();
    sampling_ = opening.target;
    notifyChanged();
}

void CanvasScreenState::colourSheetDismissed() {
    if (!sampling_ && pickerLast_ != pickerStart_) {
        book().addRecent(pickerLast_);
    }
    // A later dismissal of the same sheet adds nothing more.
    pickerStart_ = pickerLast_;
    assign(picking_, std::nullopt);
}

void CanvasScreenState::applySample(uint32_t argb) {
    if (sampling_) {
        applyColour(argb, *sampling_);
    }
    cancelSampling();
}

void CanvasScreenState::cancelSampling() {
    withAnimation(Animation::easeOut(0.14), [&] {
        picking_.reset();
        sampling_.reset();
        notifyChanged();
    });
}

} // namespace orvi
