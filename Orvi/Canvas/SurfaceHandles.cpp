#include "Orvi/Canvas/SurfaceHandles.h"

#include "Orvi/Canvas/CanvasModel.h"
#include "Orvi/Canvas/DrawingCanvasUIView.h"
#include "Orvi/Canvas/PlacementHandleView.h"
#include "Orvi/Canvas/WordsInput.h"
#include "OrviCore/Render/ImagePlacement.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvi {

namespace {

constexpr double handleInset = 18;
constexpr double lineRemoveOffset = 43.2;

} // namespace

SurfaceHandles::SurfaceHandles(DrawingCanvasUIView& view)
    : view_(view), turnHandle_(new PlacementHandleView(PlacementHandleView::Kind::turn, &view)),
      removeHandle_(new PlacementHandleView(PlacementHandleView::Kind::remove, &view)),
      stretchHandle_(new PlacementHandleView(PlacementHandleView::Kind::stretch, &view)),
      lineStartHandle_(new PlacementHandleView(PlacementHandleView::Kind::endpoint, &view)),
      lineEndHandle_(new PlacementHandleView(PlacementHandleView::Kind::endpoint, &view)),
      wordsInput_(new WordsInput(&view)) {
    caretTimer_.setInterval(530);
    QObject::connect(&caretTimer_, &QTimer::timeout, &view, [this] {
        caretOn_ = !caretOn_;
        view_.invalidateAll();
    });
    for (PlacementHandleView* handle :
         {turnHandle_, removeHandle_, stretchHandle_, lineStartHandle_, lineEndHandle_}) {
        handle->hide();
    }
    wordsInput_->setGeometry(0, 0, 1, 1);
    // It takes the keyboard, never a press.
    wordsInput_->setAttribute(Qt::WA_TransparentForMouseEvents);
    wireHandles();
}

void SurfaceHandles::wireHandles() {
    const QPointer<DrawingCanvasUIView> view(&view_);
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
            view->handles_.moveLineEnd(0, to);
        }
    };
    lineEndHandle_->onMove = [view](QPointF to) {
        if (view) {
            view->handles_.moveLineEnd(1, to);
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
    QObject::connect(wordsInput_, &QTextEdit::textChanged, &view_, [this] {
        // Only the user's typing speaks; the surface's own copy of the model's text does not.
        if (!wordsInput_->hasFocus()) {
            return;
        }
        if (view_.model_) {
            view_.placing_->setWritingText(wordsInput_->toPlainText().toStdString());
        }
        syncTextInput();
    });
    QObject::connect(wordsInput_, &WordsInput::editingEnded, &view_, [this] {
        if (view_.model_ && view_.placing_->typing()) {
            view_.placing_->stopTyping();
            syncTextInput();
        }
    });
}

void SurfaceHandles::moveLineEnd(int end, QPointF to) {
    const std::optional<NormalizedPoint> point = view_.intake_.normalized(to);
    if (!point) {
        return;
    }
    if (view_.model_) {
        view_.placing_->dragLineEnd(end, *point);
    }
    syncTextInput();
}

void SurfaceHandles::syncTextInput() {
    view_.invalidateAll();
    view_.updateAccessibility();
    layoutPlacementHandles();
    const std::optional<TextWriting> writing = view_.model_ ? view_.placing_->writing() : std::nullopt;
    if (view_.model_ && view_.placing_->typing() && writing) {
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

void SurfaceHandles::flushTypedText() {
    const std::optional<TextWriting> writing = view_.model_ ? view_.placing_->writing() : std::nullopt;
    if (!view_.model_ || !view_.placing_->typing() || !writing ||
        wordsInput_->holding != writing->stickerID) {
        return;
    }
    const std::string typed = wordsInput_->toPlainText().toStdString();
    if (typed != writing->text) {
        view_.placing_->setWritingText(typed);
    }
}

void SurfaceHandles::layoutPlacementHandles() {
    const std::vector<PlacementHandleView*> all{turnHandle_, removeHandle_, stretchHandle_, lineStartHandle_,
                                                lineEndHandle_};
    const std::optional<Sticker> held =
        view_.model_ ? view_.placing_->activeSticker(*view_.model_) : std::nullopt;
    if (!held) {
        for (PlacementHandleView* handle : all) {
            handle->hide();
        }
        return;
    }
    const bool line = held->shape && held->shape->kind == ShapeKind::line;
    const CanvasGeometry::Box box = view_.touches().viewedBox();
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
        const double x =
            std::clamp(centre.x(), handleInset, std::max(view_.width() - handleInset, handleInset));
        const double y =
            std::clamp(centre.y(), handleInset, std::max(view_.height() - handleInset, handleInset));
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

} // namespace orvi
