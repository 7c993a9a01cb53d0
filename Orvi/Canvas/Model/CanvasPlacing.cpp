#include "Orvi/Canvas/Model/CanvasPlacing.h"

#include "Orvi/Canvas/Model/CanvasModel.h"

#include <algorithm>

namespace orvi {

const Pictures& CanvasPlacing::pictures() const {
    static const Pictures none;
    return none;
}

std::optional<Sticker> CanvasPlacing::activeSticker(const CanvasModel& model) const {
    return model.hand().activeSticker();
}

std::vector<Mark> CanvasPlacing::displayMarks(const CanvasModel& model) const {
    return model.document().draft().visibleMarks();
}

Drawing CanvasPlacing::drawingBelowHeld(const CanvasModel& model) const {
    std::vector<Mark> marks = displayMarks(model);
    if (const std::optional<Sticker>& held = activeSticker(model)) {
        std::erase_if(marks, [&](const Mark& mark) { return mark.id() == held->stickerID; });
    }
    return {model.document().draft().background, std::move(marks)};
}

std::optional<size_t> CanvasPlacing::heldMarkIndex(const CanvasModel& model,
                                                   const std::vector<Mark>& shown) const {
    const std::optional<Sticker>& held = activeSticker(model);
    if (!held) {
        return std::nullopt;
    }
    const auto found =
        std::ranges::find_if(shown, [&](const Mark& mark) { return mark.id() == held->stickerID; });
    if (found == shown.end()) {
        return std::nullopt;
    }
    return static_cast<size_t>(found - shown.begin());
}

bool CanvasPlacing::isHolding(const CanvasModel& model) const {
    return activeSticker(model).has_value() || typing();
}

} // namespace orvi
