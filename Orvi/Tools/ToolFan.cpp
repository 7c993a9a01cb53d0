#include "Orvi/Tools/ToolFan.h"

#include "Orvi/Tools/FanPainting.h"
#include "Orvi/Tools/FanSliderLayer.h"
#include "Orvi/Tools/WheelButton.h"
#include "OrviCore/Colour/CanvasPalette.h"
#include "OrviCore/Render/TextFaces.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

constexpr int frameMillis = 16;

const Animation& recentring() {
    static const Animation spring = Animation::spring(0.3, 0.85);
    return spring;
}

int64_t fontIndex(const CanvasModel& model) {
    const auto faces = RevisionWire::offeredTextFonts();
    const auto found = std::ranges::find(faces, model.text().currentTextStyle().font);
    return found == faces.end() ? 0 : found - faces.begin();
}

bool reduceMotion() {
    return UIEnvironment::shared().reduceMotion();
}

} // namespace

ToolFan::ToolFan(CanvasModel& model, ColourBook& book, std::function<void()> close,
                 std::function<void(ColourTarget)> moreColours, QWidget* parent,
                 std::function<Clock::time_point()> now)
    : QWidget(parent), model_(model), book_(book), close_(std::move(close)),
      moreColours_(std::move(moreColours)), now_(std::move(now)),
      gestures_(fanRow::rows(model.tools().currentWheelItem()), currentWheelIndex(model), book.shownIndex(),
                fontIndex(model)),
      lastItem_(model.tools().currentWheelItem()), lastFont_(model.text().currentTextStyle().font) {
    accessibility::setIdentifier(this, "canvas.fan");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sliders_ = new FanSliderLayer(*this);
    frames_.setInterval(frameMillis);
    connect(&frames_, &QTimer::timeout, this, &ToolFan::tick);
    connect(&model_, &ObservableObject::changed, this, &ToolFan::modelChanged);
    connect(&book_, &ObservableObject::changed, this, &ToolFan::rebuild);
    setFixedHeight(int(std::ceil(layout().height)));
}

ToolFan::~ToolFan() = default;

int64_t ToolFan::currentWheelIndex(const CanvasModel& model) {
    const auto items = model.tools().wheelItems();
    const std::string current = model.tools().currentWheelItem().preferenceID();
    const auto found = std::ranges::find(items, current, &WheelItem::preferenceID);
    return found == items.end() ? 0 : found - items.begin();
}

void ToolFan::selectWheelItem(const WheelItem& item) {
    model_.tools().chooseWheelItem(item);
}

QSize ToolFan::sizeHint() const {
    return {390, int(std::ceil(layout().height))};
}

RowLayout ToolFan::layout() const {
    return gestures_.rowMove.layout(now_(), reduceMotion());
}

float ToolFan::shown(Turning turning) const {
    const float target = turning == Turning::wheel     ? gestures_.wheel
                         : turning == Turning::palette ? gestures_.paletteTurn
                                                       : gestures_.fontWheel;
    const auto spring = springs_.find(turning);
    if (spring == springs_.end()) {
        return target;
    }
    const double seconds = std::chrono::duration<double>(now_() - spring->second.started).count();
    const double share = recentring().value(seconds);
    return spring->second.from + float(share) * (spring->second.to - spring->second.from);
}

float ToolFan::shownWheel() const {
    return shown(Turning::wheel);
}

float ToolFan::shownTurn(FanRow row) const {
    return shown(row == FanRow::fonts ? Turning::fonts : Turning::palette);
}

// Slider values, enabling and setting: what each slider row reads and writes on the model.

float ToolFan::sliderValue(FanRow row) const {
    switch (row) {
    case FanRow::size:
        return CanvasPalette::fractionOf(model_.tools().tool(), model_.tools().width());
    case FanRow::opacity:
        return model_.tools().opacity();
    case FanRow::boxOpacity:
        return model_.text().currentTextStyle().boxOpacity;
    case FanRow::borderWidth:
        return std::clamp(model_.images().currentImageFrame().width / 0.12f, 0.0f, 1.0f);
    case FanRow::cornerRadius:
        return model_.tools().currentWheelItem().as<WheelItem::Shape>()
                   ? model_.shapes().shapeCorner()
                   : model_.images().currentImageFrame().corner;
    default:
        return 0;
    }
}

bool ToolFan::sliderEnabled(FanRow row) const {
    switch (row) {
    case FanRow::boxOpacity:
        return model_.text().currentTextStyle().backgroundARGB.has_value();
    case FanRow::borderWidth:
        return model_.images().currentImageFrame().argb.has_value();
    case FanRow::cornerRadius:
        return !model_.tools().currentWheelItem().as<WheelItem::Shape>() ||
               hasCorners(model_.shapes().shapeKind());
    default:
        return true;
    }
}

void ToolFan::setSlider(FanRow row, float value) {
    switch (row) {
    case FanRow::size:
        model_.tools().setWidth(CanvasPalette::widthAt(model_.tools().tool(), value));
        break;
    case FanRow::opacity:
        model_.tools().setOpacity(value);
        break;
    case FanRow::boxOpacity:
        model_.text().setBoxOpacity(value);
        break;
    case FanRow::borderWidth:
        model_.images().setFrameWidth(value * 0.12f);
        break;
    case FanRow::cornerRadius:
        if (model_.tools().currentWheelItem().as<WheelItem::Shape>()) {
            model_.shapes().setShapeCorner(value);
        } else {
            model_.images().setFrameCorner(value);
        }
        break;
    default:
        break;
    }
}

void ToolFan::adjustSlider(FanRow row, bool up) {
    if (!sliderEnabled(row)) {
        return;
    }
    const float floor = FanGestures::sliderFloor(row);
    const float step = up ? accessibilityStep : -accessibilityStep;
    setSlider(row, std::clamp(sliderValue(row) + step, floor, 1.0f));
}

// The gesture: the model as the rules see it, and what they ask of it.

FanGestures::Context ToolFan::context() const {
    const auto active = book_.activePalettes();
    return {.width = float(width()),
            .layout = layout(),
            .wheelCount = int64_t(model_.tools().wheelItems().size()),
            .wheelIndex = currentWheelIndex(model_),
            .paletteCount = int64_t(active.size()),
            .turnedPalette = book_.shownIndex(),
            .fontIndex = fontIndex(model_),
            .sliderEnabled = [this](FanRow row) { return sliderEnabled(row); }};
}

FanGestures::Actions ToolFan::actions() {
    return {.setSlider = [this](FanRow row, float value) { setSlider(row, value); },
            .chooseFont =
                [this](int64_t font) {
                    const auto faces = RevisionWire::offeredTextFonts();
                    model_.text().chooseTextFont(faces[size_t(font) % faces.size()]);
                },
            .selectWheelItem =
                [this](int64_t index) {
                    const auto items = model_.tools().wheelItems();
                    if (index >= 0 && index < int64_t(items.size())) {
                        selectWheelItem(items[size_t(index)]);
                    }
                },
            .turnPalette =
                [this](int64_t palette) {
                    if (const auto chosen = book_.palette(palette)) {
                        book_.turn(chosen->id);
                    }
                }};
}

void ToolFan::press(QPointF position) {
    dragStart_ = position;
    gestures_.drag.reset();
    gestures_.change(context(), float(position.x()), float(position.y()), float(position.x()), 0, actions());
}

void ToolFan::move(QPointF position) {
    if (!dragStart_) {
        return;
    }
    const float dx = float(position.x() - dragStart_->x());
    gestures_.change(context(), float(dragStart_->x()), float(dragStart_->y()), float(position.x()), dx,
                     actions());
    const auto& drag = gestures_.drag;
    const bool turning = drag && ((drag->as<FanDrag::Wheel>() && drag->as<FanDrag::Wheel>()->turning) ||
                                  (drag->as<FanDrag::Palette>() && drag->as<FanDrag::Palette>()->turning) ||
                                  (drag->as<FanDrag::Fonts>() && drag->as<FanDrag::Fonts>()->turning));
    if (turning) {
        // A turning row follows the finger; the tap under it is no longer a tap. The fan takes the
        // pointer, as the rebuild hides the view that was pressed and so would end the drag there.
        springs_.clear();
        for (auto* button : findChildren<QAbstractButton*>()) {
            button->setDown(false);
        }
        if (mouseGrabber() != this) {
            grabMouse();
        }
        rebuild();
    }
}

void ToolFan::release(QPointF position) {
    if (!dragStart_) {
        return;
    }
    const float dx = float(position.x() - dragStart_->x());
    const float wheel = gestures_.wheel;
    const float palette = gestures_.paletteTurn;
    const float fonts = gestures_.fontWheel;
    gestures_.end(context(), dx, actions());
    dragStart_.reset();
    if (mouseGrabber() == this) {
        releaseMouse();
    }
    settle(Turning::wheel, wheel);
    settle(Turning::palette, palette);
    settle(Turning::fonts, fonts);
    rebuild();
}

void ToolFan::settle(Turning turning, float from) {
    const float to = turning == Turning::wheel     ? gestures_.wheel
                     : turning == Turning::palette ? gestures_.paletteTurn
                                                   : gestures_.fontWheel;
    if (from == to || reduceMotion()) {
        return;
    }
    springs_[turning] = {from, to, now_()};
    animate();
}

void ToolFan::animate() {
    if (!frames_.isActive()) {
        frames_.start();
    }
}

void ToolFan::tick() {
    const auto now = now_();
    const double settleSeconds = recentring().duration;
    std::erase_if(springs_, [&](const auto& entry) {
        return std::chrono::duration<double>(now - entry.second.started).count() >= settleSeconds;
    });
    if (springs_.empty() && !gestures_.rowMove.running(now)) {
        frames_.stop();
    }
    // While no row turns, a move only carries the same views to their new places.
    if (springs_.empty() && shown_ == shownOf() && built_ == builtOf(layout(), width())) {
        followRows();
    } else {
        rebuild();
    }
}

// Reactions to the model: a new font turns the fonts row, a new tool moves the rows and the wheel.

void ToolFan::modelChanged() {
    const auto font = model_.text().currentTextStyle().font;
    if (font != lastFont_) {
        lastFont_ = font;
        const float from = shown(Turning::fonts);
        if (gestures_.fontChanged(fontIndex(model_))) {
            settle(Turning::fonts, from);
        }
    }
    const WheelItem item = model_.tools().currentWheelItem();
    if (!(item == lastItem_)) {
        lastItem_ = item;
        const float from = shown(Turning::wheel);
        if (gestures_.wheelItemChanged(fanRow::rows(item), currentWheelIndex(model_),
                                       int64_t(model_.tools().wheelItems().size()), now_())) {
            settle(Turning::wheel, from);
        }
        if (gestures_.rowMove.running(now_()) && !reduceMotion()) {
            animate();
        }
    }
    if (shown_ == shownOf()) {
        updateSliders();
    } else {
        rebuild();
    }
}

ToolFan::Shown ToolFan::shownOf() const {
    auto text = model_.text().currentTextStyle();
    text.boxOpacity = 0; // a slider's value, drawn by the slider layer
    return {.items = model_.tools().wheelItems(),
            .item = model_.tools().currentWheelItem(),
            .tool = model_.tools().tool(),
            .ink = model_.tools().colorARGB(),
            .glitter = model_.tools().glitterColors(),
            .text = std::move(text),
            .frame = model_.images().currentImageFrame(),
            .shape = model_.shapes().shapeKind(),
            .presets = model_.images().framePresets()};
}

void ToolFan::updateSliders() {
    for (const auto& [row, element] : sliderElements_) {
        accessibility::setValue(element, QString::fromStdString(arcSlider::percentText(sliderValue(row))));
    }
    sliders_->update();
}

// Input: the fan's own touches and those that land on its buttons, which keep their taps.

void ToolFan::mousePressEvent(QMouseEvent* event) {
    press(event->position());
}

void ToolFan::mouseMoveEvent(QMouseEvent* event) {
    move(event->position());
}

void ToolFan::mouseReleaseEvent(QMouseEvent* event) {
    release(event->position());
}

void ToolFan::wheelEvent(QWheelEvent* event) {
    constexpr int notch = 120;
    const QPointF at = event->position();
    const int64_t count = int64_t(model_.tools().wheelItems().size());
    if (dragStart_ || count == 0 ||
        !gestures_.classify(context(), float(at.x()), float(at.y())).as<FanDrag::Wheel>()) {
        event->ignore();
        return;
    }
    event->accept();
    const QPoint delta = event->angleDelta();
    wheelTravel_ += delta.y() != 0 ? delta.y() : delta.x();
    const int notches = wheelTravel_ / notch;
    if (notches == 0) {
        return;
    }
    wheelTravel_ -= notches * notch;
    // Away from the person (or to the left) turns back, as a drag to the right does.
    const int64_t turned = ((currentWheelIndex(model_) - notches) % count + count) % count;
    actions().selectWheelItem(turned);
}

bool ToolFan::eventFilter(QObject* watched, QEvent* event) {
    auto* child = qobject_cast<QWidget*>(watched);
    if (child && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                  event->type() == QEvent::MouseButtonRelease)) {
        const QPointF position = child->mapTo(this, static_cast<QMouseEvent*>(event)->position());
        if (event->type() == QEvent::MouseButtonPress) {
            press(position);
        } else if (event->type() == QEvent::MouseMove) {
            move(position);
        } else {
            // The child's tap runs first, on the rows it was pressed on.
            QMetaObject::invokeMethod(
                this, [this, position] { release(position); }, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Drawing: the dome and the guide lines of the rows shown.

void ToolFan::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const RowLayout rows = layout();
    const double w = width();
    const double h = rows.height;
    fanPainting::paintDome(painter, w, h);
    const ArcGeometry arc{float(w)};
    for (FanRow row : fanRow::allCases) {
        const float alpha = rows.alphaOf(row);
        if (alpha > 0) {
            fanPainting::paintGuide(painter, arc, h - rows.apexOf(row) + fanRow::half(row), w, alpha);
        }
    }
}

void ToolFan::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The height follows the rows; only a new width places them anew.
    if (event->oldSize().width() != event->size().width()) {
        rebuild();
    }
}

} // namespace orvi
