// Beside drawing: the eyedropper and its loupe, the five handle views and the hidden words input
// that the surface owns and wires to the model, the caret's blink, and what assistive technologies
// are told about the note.
#include "Orvi/Canvas/CanvasModel.h"
#include "Orvi/Canvas/DrawingCanvasUIView.h"
#include "Orvi/Canvas/PlacementHandleView.h"
#include "Orvi/Canvas/WordsInput.h"
#include "OrviCore/Render/ImagePlacement.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvi {

namespace {

constexpr double handleInset = 18;
constexpr double lineRemoveOffset = 43.2;

} // namespace

// Eyedropper.

std::optional<uint32_t> DrawingCanvasUIView::pixelARGB(const PixelSurface& image, double x, double y,
                                                       double scale) {
    const double px = std::floor(x * scale);
    const double py = std::floor(y * scale);
    if (!(px >= 0) || !(py >= 0) || px >= image.width() || py >= image.height()) {
        return std::nullopt;
    }
    const uint32_t pixel = image.pixel(static_cast<int>(px), static_cast<int>(py));
    const uint32_t alpha = pixel >> 24;
    if (alpha == 0) {
        return std::nullopt;
    }
    // Un-premultiplied, rounded, and reported opaque.
    const auto channel = [&](int shift) {
        const uint32_t c = (pixel >> shift) & 0xFF;
        return std::min<uint32_t>((alpha / 2 + c * 255) / alpha, 255);
    };
    return 0xFF000000u | channel(16) << 16 | channel(8) << 8 | channel(0);
}

void DrawingCanvasUIView::sampleColour(QPointF at) {
    if (model_) {
        refreshFinished(touches_.viewedBox());
    }
    if (!finished_) {
        return;
    }
    if (const std::optional<uint32_t> argb = pixelARGB(*finished_, at.x(), at.y(), displayScale())) {
        loupe_ = Loupe{at, *argb};
        invalidateAll();
    }
}

void DrawingCanvasUIView::drawLoupe(DrawingContext& context) const {
    if (!loupe_) {
        return;
    }
    const double x = loupe_->at.x();
    const double y = std::max(loupe_->at.y() - 96, 38.0);
    const auto circle = [&](double cx, double cy, double diameter) {
        context.addEllipse({cx - diameter / 2, cy - diameter / 2, diameter, diameter});
    };
    context.save();
    context.setFillColour(RGBA::fromARGB(loupe_->argb));
    context.fillEllipse({x - 34, y - 34, 68, 68});
    context.setStrokeColour({1, 1, 1, 1});
    circle(x, y, 68);
    context.strokePath(5);
    context.setStrokeColour({0, 0, 0, 0.4});
    circle(x, y, 74);
    context.strokePath(1);
    context.setStrokeColour({0, 0, 0, 0.6});
    circle(x, loupe_->at.y(), 10);
    context.strokePath(2);
    context.restore();
}

// Handles and the words input.

void DrawingCanvasUIView::wireHandles() {
    const QPointer<DrawingCanvasUIView> view(this);
    turnHandle_->onTransform = [view](float scale, float turn) {
        if (view && view->model_) {
            view->placing_->transformHeld(scale, turn);
        }
        if (view) {
            view->syncTextInput();
        }
    };
    stretchHandle_->onStretch = [view](float scaleX, float scaleY) {
        if (view && view->model_) {
            view->placing_->stretchHeld(scaleX, scaleY);
        }
        if (view) {
            view->syncTextInput();
        }
    };
    lineStartHandle_->onMove = [view](QPointF to) {
        if (view) {
            view->moveLineEnd(0, to);
        }
    };
    lineEndHandle_->onMove = [view](QPointF to) {
        if (view) {
            view->moveLineEnd(1, to);
        }
    };
    for (PlacementHandleView* handle : {turnHandle_, stretchHandle_, lineStartHandle_, lineEndHandle_}) {
        handle->onEnd = [view] {
            if (view && view->model_) {
                view->placing_->commitShapeChange();
            }
            if (view) {
                view->syncTextInput();
            }
        };
    }
    removeHandle_->onRemove = [view] {
        if (view && view->model_) {
            view->placing_->removeHeld();
        }
        if (view) {
            view->syncTextInput();
        }
    };
    wordsInput_->onPasteImage = [view](std::vector<uint8_t> data) {
        if (view && view->model_) {
            QMetaObject::invokeMethod(
                view.data(),
                [view, data = std::move(data)]() mutable {
                    if (view && view->model_) {
                        view->placing_->pastePicture(std::move(data));
                    }
                },
                Qt::QueuedConnection);
        }
    };
    connect(wordsInput_, &QTextEdit::textChanged, this, [this] {
        // Only the user's typing speaks; the surface's own copy of the model's text does not.
        if (!wordsInput_->hasFocus()) {
            return;
        }
        if (model_) {
            placing_->setWritingText(wordsInput_->toPlainText().toStdString());
        }
        syncTextInput();
    });
    connect(wordsInput_, &WordsInput::editingEnded, this, [this] {
        if (model_ && placing_->typing()) {
            placing_->stopTyping();
            syncTextInput();
        }
    });
}

void DrawingCanvasUIView::moveLineEnd(int end, QPointF to) {
    const std::optional<NormalizedPoint> point = normalized(to);
    if (!point) {
        return;
    }
    if (model_) {
        placing_->dragLineEnd(end, *point);
    }
    syncTextInput();
}

void DrawingCanvasUIView::syncTextInput() {
    invalidateAll();
    updateAccessibility();
    layoutPlacementHandles();
    const std::optional<TextWriting> writing = model_ ? placing_->writing() : std::nullopt;
    if (model_ && placing_->typing() && writing) {
        if (!(wordsInput_->hasFocus() && wordsInput_->holding == writing->stickerID)) {
            const QSignalBlocker quiet(wordsInput_);
            wordsInput_->setPlainText(QString::fromStdString(writing->text));
            wordsInput_->holding = writing->stickerID;
        }
        if (!wordsInput_->hasFocus()) {
            wordsInput_->setFocus(Qt::OtherFocusReason);
        }
        if (!caretTimer_.isActive()) {
            caretOn_ = true;
            caretTimer_.start();
        }
        return;
    }
    if (wordsInput_->hasFocus()) {
        const QSignalBlocker quiet(wordsInput_);
        wordsInput_->clearFocus();
    }
    caretTimer_.stop();
}

void DrawingCanvasUIView::flushTypedText() {
    const std::optional<TextWriting> writing = model_ ? placing_->writing() : std::nullopt;
    if (!model_ || !placing_->typing() || !writing || wordsInput_->holding != writing->stickerID) {
        return;
    }
    const std::string typed = wordsInput_->toPlainText().toStdString();
    if (typed != writing->text) {
        placing_->setWritingText(typed);
    }
}

void DrawingCanvasUIView::layoutPlacementHandles() {
    const std::vector<PlacementHandleView*> all{turnHandle_, removeHandle_, stretchHandle_, lineStartHandle_,
                                                lineEndHandle_};
    const std::optional<Sticker> held = model_ ? placing_->activeSticker(*model_) : std::nullopt;
    if (!held) {
        for (PlacementHandleView* handle : all) {
            handle->hide();
        }
        return;
    }
    const bool line = held->shape && held->shape->kind == ShapeKind::line;
    const CanvasGeometry::Box box = touches_.viewedBox();
    const double reach = ImagePlacement::borderReach(*held);
    const double w = held->width * box.width + 2 * reach * box.width;
    const double h = held->width * box.width / held->aspectRatio + 2 * reach * box.width;
    const QPointF c(box.left + held->center.x * box.width, box.top + held->center.y * box.height);
    const double theta = held->rotationDegrees * std::numbers::pi / 180;
    const auto turned = [&](double dx, double dy) {
        return c + QPointF(dx * std::cos(theta) - dy * std::sin(theta),
                           dx * std::sin(theta) + dy * std::cos(theta));
    };
    const auto place = [&](PlacementHandleView* handle, QPointF centre) {
        const double x = std::clamp(centre.x(), handleInset, std::max(width() - handleInset, handleInset));
        const double y = std::clamp(centre.y(), handleInset, std::max(height() - handleInset, handleInset));
        handle->move(static_cast<int>(std::lround(x - PlacementHandleView::side / 2.0)),
                     static_cast<int>(std::lround(y - PlacementHandleView::side / 2.0)));
        handle->rotationDegrees = held->rotationDegrees;
        handle->update();
        handle->show();
        handle->raise();
    };
    if (line) {
        turnHandle_->hide();
        stretchHandle_->hide();
        place(removeHandle_, turned(0, -lineRemoveOffset));
        lineStartHandle_->endpoint = turned(-w / 2, 0);
        lineEndHandle_->endpoint = turned(w / 2, 0);
        place(lineStartHandle_, lineStartHandle_->endpoint);
        place(lineEndHandle_, lineEndHandle_->endpoint);
        return;
    }
    lineStartHandle_->hide();
    lineEndHandle_->hide();
    turnHandle_->stickerCentre = c;
    place(turnHandle_, turned(-w / 2, -h / 2));
    place(removeHandle_, turned(w / 2, -h / 2));
    accessibility::setValue(turnHandle_, QStringLiteral("%1°, %2%")
                                             .arg(std::lround(held->rotationDegrees))
                                             .arg(std::lround(held->width * 100)));
    if (held->shape) {
        stretchHandle_->halfWidth = w / 2;
        stretchHandle_->halfHeight = h / 2;
        stretchHandle_->isLine = false;
        place(stretchHandle_, turned(w / 2, h / 2));
    } else {
        stretchHandle_->hide();
    }
}

// Accessibility.

void DrawingCanvasUIView::updateAccessibility() {
    if (!model_) {
        return;
    }
    AccessibilityKey key{model_->revision(), placing_->remoteRevision(), placing_->activeSticker(*model_),
                         placing_->typing()};
    if (accessibilityKey_ == key) {
        return;
    }
    accessibilityKey_ = key;
    const std::vector<Mark> visible = model_->draft().visibleMarks();
    accessibility::setValue(this, QString::number(strokes(visible).size()));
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
    accessibility::setLabel(this, (texts + pictures + fills).join(", "));
}

} // namespace orvi
