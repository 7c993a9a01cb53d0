#include "Orvi/Canvas/Surface/SurfaceAccessibility.h"

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Canvas/Surface/SurfaceCanvas.h"
#include "Orvi/Canvas/Surface/SurfaceWidget.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace orvi {

void SurfaceAccessibility::update() {
    if (!canvas_.model()) {
        return;
    }
    CanvasModel& model = *canvas_.model();
    const CanvasPlacing& placing = canvas_.placing();
    Key key{model.document().revision(), placing.remoteRevision(), placing.activeSticker(model),
            placing.typing()};
    if (key_ == key) {
        return;
    }
    key_ = key;
    const std::vector<Mark> visible = model.document().draft().visibleMarks();
    accessibility::setValue(&widget_.widget(), QString::number(strokes(visible).size()));
    const std::optional<Sticker>& held = key.held;
    QStringList texts;
    QStringList pictures;
    QStringList fills;
    for (const Mark& mark : visible) {
        if (const Sticker* sticker = mark.image()) {
            if (sticker->text && !(held && held->stickerID == sticker->stickerID) &&
                !sticker->text->text.empty()) {
                texts << QString::fromStdString(sticker->text->text);
            }
            if (sticker->isCanvasFill()) {
                fills << localized("tool_fill");
            } else if (sticker->hasImage()) {
                pictures << localized("tool_image");
            }
        } else if (mark.fill()) {
            fills << localized("tool_fill");
        }
    }
    if (held && held->text && !held->text->text.empty()) {
        texts << QString::fromStdString(held->text->text);
    }
    if (held && held->hasImage() &&
        std::ranges::none_of(visible, [&](const Mark& mark) { return mark.id() == held->stickerID; })) {
        pictures << localized("tool_image");
    }
    accessibility::setLabel(&widget_.widget(), (texts + pictures + fills).join(", "));
}

} // namespace orvi
