#include "Orvi/CanvasScreen/CanvasScreenState.h"

#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QTimer>

namespace orvi {

bool CanvasScreenState::showsCommentsButton() const {
    if (!model().setup().services().comments) {
        return false;
    }
    return !model().setup().target().isScratch() || model().comments().commentNoteID().has_value();
}

void CanvasScreenState::commentsButtonTapped() {
    if (fanOpen_) {
        setFanOpen(false);
    }
    model().comments().openComments();
}

void CanvasScreenState::setCommentsVisible(bool visible) {
    const Animation animation =
        UIEnvironment::shared().reduceMotion() ? Animation::easeInOut(0.12) : Animation::easeOut(0.24);
    if (visible) {
        assign(commentsPresent_, true);
        // The collapsed area is laid out once before it expands.
        QTimer::singleShot(0, this, [this, animation] {
            withAnimation(animation, [this] { assign(commentsExpanded_, true); });
        });
        return;
    }
    QGuiApplication::inputMethod()->hide();
    withAnimation(
        animation, [this] { assign(commentsExpanded_, false); }, this,
        [this] {
            // Reopened meanwhile: the area stays.
            if (!commentsExpanded_ && !model().comments().commentsOpen()) {
                assign(commentsPresent_, false);
            }
        });
}

} // namespace orvi
