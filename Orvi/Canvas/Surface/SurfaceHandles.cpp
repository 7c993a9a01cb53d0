#include "Orvi/Canvas/Surface/SurfaceHandles.h"

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Canvas/Surface/PlacementHandleView.h"
#include "Orvi/Canvas/Surface/SurfaceAccessibility.h"
#include "Orvi/Canvas/Surface/SurfaceCanvas.h"
#include "Orvi/Canvas/Surface/SurfaceIntake.h"
#include "Orvi/Canvas/Surface/SurfaceWidget.h"
#include "Orvi/Canvas/Surface/WordsInput.h"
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

SurfaceHandles::SurfaceHandles(SurfaceWidget& widget, const SurfaceCanvas& canvas,
                               const SurfaceIntake& intake, SurfaceAccessibility& accessibility)
    : widget_(widget), canvas_(canvas), intake_(intake), accessibility_(accessibility),
      turnHandle_(new PlacementHandleView(PlacementHandleView::Kind::turn, &widget.widget())),
      removeHandle_(new PlacementHandleView(PlacementHandleView::Kind::remove, &widget.widget())),
      stretchHandle_(new PlacementHandleView(PlacementHandleView::Kind::stretch, &widget.widget())),
      lineStartHandle_(new PlacementHandleView(PlacementHandleView::Kind::endpoint, &widget.widget())),
      lineEndHandle_(new PlacementHandleView(PlacementHandleView::Kind::endpoint, &widget.widget())),
      wordsInput_(new WordsInput(&widget.widget())) {
    caretTimer_.setInterval(530);
    QObject::connect(&caretTimer_, &QTimer::timeout, &widget.widget(), [this] {
        caretOn_ = !caretOn_;
        widget_.invalidateAll();
    });
    for (PlacementHandleView* handle :
         {turnHandle_, removeHandle_, stretchHandle_, lineStartHandle_, lineEndHandle_}) {
        handle->hide();
    }
    wordsInput_->setGeometry(0, 0, 1, 1);
    wordsInput_->hide();
    // It takes the keyboard, never a press.
    wordsInput_->setAttribute(Qt::WA_TransparentForMouseEvents);
    wireHandles();
}

void SurfaceHandles::wireHandles() {
    // The handles are the widget's children and outlive its parts as it goes: each looks for the
    // widget, and with it these handles, before it acts.
    QWidget& widget = widget_.widget();
    const QPointer<QWidget> alive(&widget);
    const auto held = [this, alive](auto change) {
        if (!alive) {
            return;
        }
        if (canvas_.model()) {
            change(canvas_.placing());
        }
        syncTextInput();
    };
    turnHandle_->onTransform = [held](float scale, float turn) {
        held([&](CanvasPlacing& placing) { placing.transformHeld(scale, turn); });
    };
    stretchHandle_->onStretch = [held](float scaleX, float scaleY) {
        held([&](CanvasPlacing& placing) { placing.stretchHeld(scaleX, scaleY); });
    };
    lineStartHandle_->onMove = [this, alive](QPointF to) {
        if (alive) {
            moveLineEnd(0, to);
        }
    };
    lineEndHandle_->onMove = [this, alive](QPointF to) {
        if (alive) {
            moveLineEnd(1, to);
        }
    };
    for (PlacementHandleView* handle : {turnHandle_, stretchHandle_, lineStartHandle_, lineEndHandle_}) {
        handle->onEnd = [held] { held([](CanvasPlacing& placing) { placing.commitShapeChange(); }); };
    }
    removeHandle_->onRemove = [held] { held([](CanvasPlacing& placing) { placing.removeHeld(); }); };
    wordsInput_->onPasteImage = [this, alive](std::vector<uint8_t> data) {
        if (alive && canvas_.model()) {
            QMetaObject::invokeMethod(
                alive.data(),
                [this, alive, data = std::move(data)]() mutable {
                    if (alive && canvas_.model()) {
                        canvas_.placing().pastePicture(std::move(data));
                    }
                },
                Qt::QueuedConnection);
        }
    };
    QObject::connect(wordsInput_, &QTextEdit::textChanged, &widget, [this] {
        // Only the user's typing speaks; the surface's own copy of the model's text does not.
        if (!wordsInput_->hasFocus()) {
            return;
        }
        if (canvas_.model()) {
            canvas_.placing().setWritingText(wordsInput_->toPlainText().toStdString());
        }
        syncTextInput();
    });
    QObject::connect(wordsInput_, &WordsInput::editingEnded, &widget, [this] {
        if (canvas_.model() && canvas_.placing().typing()) {
            canvas_.placing().stopTyping();
            syncTextInput();
        }
    });
}

void SurfaceHandles::moveLineEnd(int end, QPointF to) {
    const std::optional<NormalizedPoint> point = intake_.normalized(to);
    if (!point) {
        return;
    }
    if (canvas_.model()) {
        canvas_.placing().dragLineEnd(end, *point);
    }
    syncTextInput();
}

void SurfaceHandles::syncTextInput() {
    widget_.invalidateAll();
    accessibility_.update();
    layoutPlacementHandles();
    const bool modelled = canvas_.model() != nullptr;
    const std::optional<TextWriting> writing = modelled ? canvas_.placing().writing() : std::nullopt;
    if (modelled && canvas_.placing().typing() && writing) {
        if (!(wordsInput_->hasFocus() && wordsInput_->holding == writing->stickerID)) {
            const QSignalBlocker quiet(wordsInput_);
            wordsInput_->setPlainText(QString::fromStdString(writing->text));
            wordsInput_->holding = writing->stickerID;
        }
        wordsInput_->show();
        if (!wordsInput_->hasFocus()) {
            wordsInput_->setFocus(Qt::OtherFocusReason);
        }
        if (!caretTimer_.isActive()) {
            caretOn_ = true;
            caretTimer_.start();
        }
        return;
    }
    // Between boxes the input is gone, for assistive technologies too: no field of the last box's
    // words that nothing on the screen shows, and none for the focus to land in.
    if (!wordsInput_->isHidden()) {
        const QSignalBlocker quiet(wordsInput_);
        if (wordsInput_->hasFocus()) {
            wordsInput_->clearFocus();
        }
        wordsInput_->hide();
        wordsInput_->clear();
        wordsInput_->holding.reset();
    }
    caretTimer_.stop();
}

void SurfaceHandles::flushTypedText() {
    const bool modelled = canvas_.model() != nullptr;
    const std::optional<TextWriting> writing = modelled ? canvas_.placing().writing() : std::nullopt;
    if (!modelled || !canvas_.placing().typing() || !writing || wordsInput_->holding != writing->stickerID) {
        return;
    }
    const std::string typed = wordsInput_->toPlainText().toStdString();
    if (typed != writing->text) {
        canvas_.placing().setWritingText(typed);
    }
}

void SurfaceHandles::layoutPlacementHandles() {
    const std::vector<PlacementHandleView*> all{turnHandle_, removeHandle_, stretchHandle_, lineStartHandle_,
                                                lineEndHandle_};
    const CanvasModel* model = canvas_.model();
    const std::optional<Sticker> held = model ? canvas_.placing().activeSticker(*model) : std::nullopt;
    if (!held) {
        for (PlacementHandleView* handle : all) {
            handle->hide();
        }
        return;
    }
    const bool line = held->shape && held->shape->kind == ShapeKind::line;
    const CanvasGeometry::Box box = intake_.touches().viewedBox();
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
        const QWidget& view = widget_.widget();
        const double x =
            std::clamp(centre.x(), handleInset, std::max(view.width() - handleInset, handleInset));
        const double y =
            std::clamp(centre.y(), handleInset, std::max(view.height() - handleInset, handleInset));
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
