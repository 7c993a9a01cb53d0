#include "Orvi/NewNote/PhotoFraming/PhotoFramingView.h"

#include "Orvi/DesignSystem/CircleButton.h"
#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviTextField.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/SurfaceImage.h"
#include "Orvi/NewNote/AccentDiscButton.h"
#include "Orvi/NewNote/PhotoFraming/BorderControls.h"
#include "Orvi/NewNote/PhotoFraming/FramedPreview.h"
#include "Orvi/Tools/ColourPickerSheet.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/DesktopWays.h"
#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace orvi {

namespace {

// A round icon button: the icon centred in its circle.
class IconCircle : public CircleButton {
  public:
    IconCircle(OrviIcon icon, int side, const QString& identifier, const QString& label,
               std::function<void()> action)
        : CircleButton(std::move(action)) {
        setFixedSize(side, side);
        setIcon(iconImage(icon, colorFromARGB(OrviColour::accent), {28, 28}));
        setIconSize({28, 28});
        accessibility::setIdentifier(this, identifier);
        accessibility::setLabel(this, label);
    }
};

// The owner's failure in a capsule over the photo's top edge.
class ErrorCapsule : public QWidget {
  public:
    ErrorCapsule() {
        accessibility::setIdentifier(this, "photo-framing.error");
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 10, 16, 10);
        text_ = new OrviText({}, OrviTextStyle::bodyMedium, ThemeColour::fixed(OrviColour::text));
        layout->addWidget(text_);
    }
    void show(const std::optional<std::string>& key) {
        setVisible(key.has_value());
        if (key) {
            text_->setText(localized(QString::fromStdString(*key)));
            accessibility::setLabel(this, text_->text());
            adjustSize();
        }
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = colorFromARGB(OrviColour::surface);
        fill.setAlphaF(0.94f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(shape, fill);
    }

  private:
    OrviText* text_;
};

} // namespace

// The three buttons 40 pt apart: cancel, use and rotate, all disabled while busy.
class FramingButtons : public QWidget {
  public:
    explicit FramingButtons(PhotoFramingModel& model) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(40);
        row->addStretch();
        cancel_ = new IconCircle(OrviIcon::rotateCcw, 48, "photo-framing.cancel",
                                 localized(QString::fromStdString(model.cancelLabelKey())),
                                 [&model] { model.cancel(); });
        use_ = new AccentDiscButton(OrviIcon::check, [&model] { model.use(); });
        accessibility::setIdentifier(use_, "photo-framing.use");
        accessibility::setLabel(use_, localized("camera_use_photo"));
        rotate_ = new IconCircle(OrviIcon::rotatePhoto, 48, "photo-framing.rotate", localized("crop_rotate"),
                                 [&model] { model.rotate(); });
        for (QWidget* button : std::initializer_list<QWidget*>{cancel_, use_, rotate_}) {
            row->addWidget(button, 0, Qt::AlignVCenter);
        }
        row->addStretch();
    }
    void show(bool busy, bool filled) {
        filled_ = filled;
        for (QWidget* button : std::initializer_list<QWidget*>{cancel_, use_, rotate_}) {
            button->setEnabled(!busy);
        }
        use_->present(busy);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (filled_) {
            QPainter(this).fillRect(rect(), colorFromARGB(OrviColour::fieldSurface));
        }
    }

  private:
    IconCircle* cancel_;
    AccentDiscButton* use_;
    IconCircle* rotate_;
    bool filled_ = false;
};

// The photo in its canvas-shaped window, with or without its frame, under the thirds grid; drags,
// pinches, touchpad pinches and Ctrl+wheel move and zoom it.
class FramingPhotoArea : public QWidget {
  public:
    explicit FramingPhotoArea(PhotoFramingModel& model) : model_(model) {
        setAttribute(Qt::WA_AcceptTouchEvents);
        accessibility::setIdentifier(this, "photo-framing.photo");
        accessibility::setLabel(this, localized("crop_description"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF window = PhotoFramingModel::canvasRect(size(), model_.inputs().aspect);
        if (const std::shared_ptr<const PixelSurface> image = model_.shownImage()) {
            const PhotoCrop crop = model_.currentCrop();
            if (const auto frame = model_.currentFrame()) {
                // The painter's own scale: a widget rendered into an image may have another than
                // the screen's.
                const double scale = painter.deviceTransform().m11();
                if (const PixelSurface* framed = framed_.paint(image, crop, *frame, window, scale)) {
                    QImage pixels = surfaceView(*framed);
                    pixels.setDevicePixelRatio(scale);
                    // Pixel for pixel: a smooth transform would resample the window once more.
                    painter.save();
                    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
                    painter.drawImage(FramedPreview::corner(window, scale), pixels);
                    painter.restore();
                }
            } else {
                const double shownWidth = window.width() / (crop.right - crop.left);
                const double shownHeight = window.height() / (crop.bottom - crop.top);
                painter.save();
                painter.setClipRect(window);
                painter.drawImage(QRectF(window.x() - shownWidth * crop.left,
                                         window.y() - shownHeight * crop.top, shownWidth, shownHeight),
                                  surfaceView(*image));
                painter.restore();
            }
        }
        QPen grid(QColor(255, 255, 255, qRound(0.35 * 255)), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        grid.setMiterLimit(10);
        painter.setPen(grid);
        for (int third = 1; third <= 2; ++third) {
            const double x = window.x() + window.width() * third / 3;
            const double y = window.y() + window.height() * third / 3;
            painter.drawLine(QPointF(x, window.top()), QPointF(x, window.bottom()));
            painter.drawLine(QPointF(window.left(), y), QPointF(window.right(), y));
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->source() != Qt::MouseEventNotSynthesized) {
            return;
        }
        pressAt_ = event->position();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (pressAt_ && event->source() == Qt::MouseEventNotSynthesized) {
            model_.drag(event->position() - *pressAt_, size());
        }
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (pressAt_) {
            pressAt_.reset();
            model_.endGesture();
        }
    }
    void wheelEvent(QWheelEvent* event) override {
        if (!(event->modifiers() & Qt::ControlModifier)) {
            return;
        }
        zoomStep(float(std::pow(1.0015, event->angleDelta().y())));
    }
    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::NativeGesture: {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                zoomStep(float(1 + gesture->value()));
            }
            return true;
        }
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            touched(static_cast<QTouchEvent*>(event));
            return true;
        default:
            return QWidget::event(event);
        }
    }

  private:
    // One step of a pinch that is not followed finger by finger.
    void zoomStep(float magnification) {
        model_.endGesture();
        model_.pinch(magnification);
        model_.endGesture();
    }
    // One finger drags, two pinch about their first span; lifting or a cancel ends the gesture.
    void touched(QTouchEvent* event) {
        const auto& points = event->points();
        const bool ending = event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel;
        if (ending || points.isEmpty()) {
            touchStart_.reset();
            spanStart_.reset();
            model_.endGesture();
            return;
        }
        if (points.size() >= 2) {
            const QPointF d = points[0].position() - points[1].position();
            const double span = std::hypot(d.x(), d.y());
            if (!spanStart_ || *spanStart_ <= 0) {
                spanStart_ = span;
            } else {
                model_.pinch(float(span / *spanStart_));
            }
            return;
        }
        if (!touchStart_) {
            touchStart_ = points[0].position();
        } else {
            model_.drag(points[0].position() - *touchStart_, size());
        }
    }

    PhotoFramingModel& model_;
    FramedPreview framed_;
    std::optional<QPointF> pressAt_;
    std::optional<QPointF> touchStart_;
    std::optional<double> spanStart_;
};

PhotoFramingView::PhotoFramingView(PhotoFramingModel::Inputs inputs, PhotoFramingModel::Actions actions,
                                   QThreadPool& pool, QWidget* parent)
    : QWidget(parent) {
    model_ = new PhotoFramingModel(std::move(inputs), std::move(actions), pool, this);
    accessibility::setIdentifier(this, "photo-framing");
    accessibility::setLabel(this, localized("crop_title"));
    accessibility::setModal(this);
    PhotoFramingModel* cancelled = model_;
    back_ = new OrviBackButton(
        "photo-framing.back", OrviColour::text, [cancelled] { cancelled->cancel(); }, this);
    auto* title = new OrviText(localized("crop_title"), OrviTextStyle::titleMedium,
                               ThemeColour::fixed(OrviColour::text), this);
    title->setAlignment(Qt::AlignCenter);
    accessibility::setIdentifier(title, "photo-framing.title");
    accessibility::setHeader(title);
    title_ = title;
    desktop::onEscape(this, [cancelled] {
        if (!cancelled->busy()) {
            cancelled->cancel();
        }
        return true;
    });
    area_ = new FramingPhotoArea(*model_);
    area_->setParent(this);
    auto* error = new ErrorCapsule;
    error->setParent(this);
    error_ = error;
    buttons_ = new FramingButtons(*model_);
    if (model_->inputs().borders) {
        PhotoFramingModel* model = model_;
        BorderControls::Actions controls{
            .pickStyle = [model](std::optional<RevisionWire::FrameStyle> style) { model->pickStyle(style); },
            .pickColour = [model](uint32_t colour) { model->pickColour(colour); },
            .pickCustom = {},
            .setWidth = [model](float width) { model->setBorderWidth(width); }};
        if (model_->inputs().book) {
            controls.pickCustom = [model] { model->openCustomColour(); };
        }
        borders_ = new BorderControls(std::move(controls), buttons_, this);
    } else {
        buttons_->setParent(this);
    }
    follow(model_, this, [this] { refresh(); });
}

PhotoFramingView::~PhotoFramingView() {
    endWork();
}

void PhotoFramingView::refresh() {
    const PhotoFramingModel& model = *model_;
    static_cast<ErrorCapsule*>(error_)->show(model.error());
    buttons_->show(model.busy(), borders_ == nullptr);
    back_->setEnabled(!model.busy());
    if (borders_) {
        borders_->show(model.borderControls());
    }
    area_->update();
    showColourSheet(model.pickingColour());
    place();
}

void PhotoFramingView::showColourSheet(bool shown) {
    if (shown == !colourSheet_.isNull()) {
        return;
    }
    if (!shown) {
        colourSheet_->dismiss();
        return;
    }
    PhotoFramingModel* model = model_;
    const uint32_t initial = model->borderControls().argb.value_or(PhotoFramingModel::defaultBorder);
    auto* picker = new ColourPickerSheet(
        nullptr, {}, [](uint32_t) {}, initial, *model->inputs().book,
        [model](uint32_t argb) { model->previewColour(argb); },
        [model](uint32_t argb) { model->confirmColour(argb); }, {});
    colourSheet_ = new Sheet(this, picker, new SheetGrabber, [model] { model->closeColourPicker(); });
    colourSheet_->show();
    colourSheet_->raise();
}

void PhotoFramingView::place() {
    const QMargins safe = UIEnvironment::shared().safeAreaInsets();
    const int top = safe.top() + barHeight;
    back_->move(safe.left() + 8, safe.top() + (barHeight - back_->height()) / 2);
    // Centred in the bar, clear of the back button on both sides.
    const int titleInset = safe.left() + 8 + back_->width() + 8;
    title_->setGeometry(titleInset, safe.top(), std::max(0, width() - 2 * titleInset), barHeight);
    int bottomHeight = buttonRowHeight + safe.bottom();
    if (borders_) {
        bottomHeight = borders_->sizeHint().height() + safe.bottom();
        borders_->setGeometry(0, height() - bottomHeight, width(), bottomHeight - safe.bottom());
    } else {
        buttons_->setGeometry(0, height() - bottomHeight, width(), buttonRowHeight);
    }
    const QRect area(areaInset, top + areaInset, std::max(0, width() - 2 * areaInset),
                     std::max(0, height() - bottomHeight - top - 2 * areaInset));
    area_->setGeometry(area);
    error_->move(area.x() + (area.width() - error_->width()) / 2, area.y() + 8);
    error_->raise();
}

void PhotoFramingView::resizeEvent(QResizeEvent*) {
    place();
}

void PhotoFramingView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colorFromARGB(OrviColour::background));
    const QMargins safe = UIEnvironment::shared().safeAreaInsets();
    painter.fillRect(QRect(0, 0, width(), safe.top() + barHeight), colorFromARGB(OrviColour::fieldSurface));
    if (!borders_) {
        painter.fillRect(
            QRect(0, height() - buttonRowHeight - safe.bottom(), width(), buttonRowHeight + safe.bottom()),
            colorFromARGB(OrviColour::fieldSurface));
    }
}

} // namespace orvi
