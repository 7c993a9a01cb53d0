#include "Orvi/Groups/DrawPictureView.h"

#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/SurfaceImage.h"
#include "Orvi/Groups/GroupsLayout.h"
#include "Orvi/Groups/PicturePainting.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/OneFinger.h"
#include "OrviPlatform/UI/Shapes.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvi {

using namespace groups;

namespace {

constexpr const char* widthKeys[3] = {"picture_thin", "picture_medium", "picture_thick"};

void clearSurface(PixelSurface& surface) {
    const std::span<uint8_t> bytes = surface.bytes();
    std::ranges::fill(bytes, uint8_t{0});
    surface.markDirty();
}

// The paper the finished strokes lie on: opaque, so showing it is a plain copy however much is drawn.
void whitenSurface(PixelSurface& surface) {
    DrawingContext context(surface);
    context.setFillColour({1, 1, 1, 1});
    context.fillRect({0, 0, static_cast<double>(surface.width()), static_cast<double>(surface.height())});
}

// A swatch of one ink: larger with an accent ring while it is the current ink.
class InkButton : public QAbstractButton {
  public:
    explicit InkButton(uint32_t ink) : ink_(ink) {
        setMinimumHeight(44);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        accessibility::setLabel(this,
                                localizedFormat("picture_ink", {QString::asprintf("%06x", ink & 0xFFFFFFu)}));
    }
    uint32_t ink() const { return ink_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool chosen = accessibility::isSelected(this);
        const double diameter = chosen ? 30 : 26;
        const double ring = chosen ? 3 : 1;
        const QRectF circle(QPointF(width() / 2.0 - diameter / 2, height() / 2.0 - diameter / 2),
                            QSizeF(diameter, diameter));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromARGB(ink_));
        painter.drawEllipse(circle);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colorFromARGB(chosen ? OrviColour::accent : OrviColour::outline), ring));
        painter.drawEllipse(circle.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }

  private:
    uint32_t ink_;
};

// A line width as a dot on a disc, ringed in accent while it is the current width.
class WidthButton : public QAbstractButton {
  public:
    WidthButton(int index) : dot_(7 * index + 6) {
        setFixedSize(44, 44);
        setCursor(Qt::PointingHandCursor);
        accessibility::setLabel(this, localized(widthKeys[index]));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool chosen = accessibility::isSelected(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromARGB(chosen ? OrviColour::raisedSurface : OrviColour::surface));
        painter.drawEllipse(QRectF(rect()));
        if (chosen) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(colorFromARGB(OrviColour::accent), 2));
            painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromARGB(OrviColour::text));
        painter.drawEllipse(QRectF(22 - dot_ / 2.0, 22 - dot_ / 2.0, dot_, dot_));
    }

  private:
    int dot_;
};

// Keeps the pad square: as wide as the column unless the height left is smaller.
class SquareArea : public QWidget {
  public:
    explicit SquareArea(QWidget* square) : square_(square) {
        square->setParent(this);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    QSize sizeHint() const override { return {358, 358}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

  protected:
    void resizeEvent(QResizeEvent*) override {
        const int side = std::min(width(), height());
        square_->setGeometry((width() - side) / 2, 0, side, side);
    }

  private:
    QWidget* square_;
};

} // namespace

PicturePad::PicturePad(QWidget* parent) : QWidget(parent) {
    accessibility::setIdentifier(this, "picture.paper");
    accessibility::setLabel(this, localized("picture_paper"));
    setCursor(Qt::CrossCursor);
    finger_ = new OneFinger(this, {[this](QPointF at) { Q_EMIT touched(at); },
                                   [this](QPointF at) { Q_EMIT touched(at); }, [this] { Q_EMIT lifted(); }});
}

void PicturePad::setStrokes(const std::vector<PictureStroke>& strokes) {
    // Appending draws the new strokes alone; anything else draws them all again.
    const auto drawn = static_cast<long>(drawnStrokes_);
    const bool appended = strokes.size() >= drawnStrokes_ &&
                          std::equal(strokes_.begin(), strokes_.begin() + drawn, strokes.begin());
    strokes_ = strokes;
    if (!appended) {
        drawnStrokes_ = 0;
        if (finished_) {
            whitenSurface(*finished_);
        }
    }
    redrawFinished();
    update();
}

void PicturePad::setCurrent(const std::optional<PictureStroke>& current) {
    current_ = current;
    if (!prepare()) {
        return;
    }
    clearSurface(*live_);
    if (current_) {
        DrawingContext context(*live_);
        PicturePainting::drawPictureStroke(current_->argb, current_->points, current_->width, context,
                                           live_->width());
    }
    live_->bytes();
    update();
}

bool PicturePad::prepare() {
    const double scale = devicePixelRatioF();
    const int side = std::max(1, static_cast<int>(std::lround(width() * scale)));
    if (finished_ && finished_->width() == side) {
        return true;
    }
    finished_ = PixelSurface::make(side, side, PixelFormat::rgb24);
    live_ = PixelSurface::make(side, side);
    if (!finished_ || !live_) {
        finished_.reset();
        live_.reset();
        return false;
    }
    whitenSurface(*finished_);
    finishedImage_ = surfaceView(*finished_);
    liveImage_ = surfaceView(*live_);
    finishedImage_.setDevicePixelRatio(scale);
    liveImage_.setDevicePixelRatio(scale);
    drawnStrokes_ = 0;
    return true;
}

void PicturePad::redrawFinished() {
    if (!prepare()) {
        return;
    }
    if (drawnStrokes_ < strokes_.size()) {
        DrawingContext context(*finished_);
        for (auto stroke = strokes_.begin() + static_cast<long>(drawnStrokes_); stroke != strokes_.end();
             ++stroke) {
            PicturePainting::drawPictureStroke(stroke->argb, stroke->points, stroke->width, context,
                                               finished_->width());
        }
        drawnStrokes_ = strokes_.size();
    }
    finished_->bytes();
}

void PicturePad::resizeEvent(QResizeEvent*) {
    redrawFinished(); // new surfaces for a new size start empty
    setCurrent(current_);
}

QImage PicturePad::contents() {
    redrawFinished();
    QImage shown = surfaceImage(*finished_);
    QPainter painter(&shown);
    painter.drawImage(0, 0, surfaceImage(*live_));
    return shown;
}

void PicturePad::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(continuousRoundedRect(QRectF(rect()), 20));
    painter.fillRect(rect(), Qt::white);
    if (finished_) {
        painter.drawImage(QPointF(0, 0), finishedImage_);
        painter.drawImage(QPointF(0, 0), liveImage_);
    }
}

DrawPictureView::DrawPictureView(std::function<void(QByteArray)> use, std::function<void()> cancel,
                                 std::vector<uint32_t> inks, QWidget* parent)
    : QWidget(parent), use_(std::move(use)), cancel_(std::move(cancel)), inks_(std::move(inks)),
      ink_(inks_.empty() ? 0xFF1B1B1F : inks_.front()) {
    accessibility::setIdentifier(this, "screen.draw-picture");
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colorFromARGB(OrviColour::background));
    setPalette(colours);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(0);

    auto* header = new QWidget;
    header->setFixedHeight(56);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, UIEnvironment::shared().safeAreaInsets().right(), 0);
    auto* cancelButton = new OrviTextAction("picture_cancel", OrviColour::muted,
                                            ThemeColour::fixed(OrviColour::muted), textActionSize, {});
    accessibility::setIdentifier(cancelButton, "picture.cancel");
    connect(cancelButton, &QAbstractButton::clicked, this, [this] { cancel_(); });
    row->addWidget(cancelButton);
    row->addStretch(1);
    auto* title = new OrviText(localized("picture_title"), OrviTextStyle::titleMedium,
                               ThemeColour::fixed(OrviColour::text));
    accessibility::setHeader(title);
    row->addWidget(title);
    row->addStretch(1);
    auto* useButton =
        new OrviTextAction("picture_use", OrviColour::accent, OrviColour::dimmedAdaptive, textActionSize, {});
    accessibility::setIdentifier(useButton, "picture.use");
    connect(useButton, &QAbstractButton::clicked, this, [this] { usePicture(); });
    useButton_ = useButton;
    row->addWidget(useButton);
    column->addWidget(header);
    column->addSpacing(12);

    pad_ = new PicturePad;
    connect(pad_, &PicturePad::touched, this, [this](QPointF at) { extendCurrentStroke(at); });
    connect(pad_, &PicturePad::lifted, this, [this] { endCurrentStroke(); });
    column->addWidget(new SquareArea(pad_));
    column->addSpacing(20);

    auto* inkRow = new QHBoxLayout;
    inkRow->setSpacing(0);
    for (const uint32_t each : inks_) {
        auto* button = new InkButton(each);
        connect(button, &QAbstractButton::clicked, this, [this, each] { chooseInk(each); });
        inkButtons_.push_back(button);
        inkRow->addWidget(button, 1);
    }
    column->addLayout(inkRow);
    column->addSpacing(16);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(12);
    for (int index = 0; index < 3; ++index) {
        auto* button = new WidthButton(index);
        connect(button, &QAbstractButton::clicked, this, [this, index] { chooseWidth(widths[index]); });
        widthButtons_.push_back(button);
        tools->addWidget(button);
    }
    tools->addStretch(1);
    auto* undo = new OrviIconButton(OrviIcon::undo2, 44, colorFromARGB(OrviColour::text),
                                    [this] { undoLastStroke(); });
    undo->setDisc(colorFromARGB(OrviColour::surface));
    accessibility::setIdentifier(undo, "picture.undo");
    accessibility::setLabel(undo, localized("common_undo"));
    undo_ = undo;
    tools->addWidget(undo);
    auto* clear =
        new OrviIconButton(OrviIcon::trash2, 44, colorFromARGB(OrviColour::text), [this] { clearStrokes(); });
    clear->setDisc(colorFromARGB(OrviColour::surface));
    accessibility::setIdentifier(clear, "picture.clear");
    accessibility::setLabel(clear, localized("picture_clear"));
    clear_ = clear;
    tools->addWidget(clear);
    column->addLayout(tools);
    column->addStretch(1);
    refresh();
}

void DrawPictureView::extendCurrentStroke(QPointF at) {
    const double side = pad_->width();
    if (side <= 0) {
        return;
    }
    const auto unit = [](double value) { return std::min(1.0, std::max(0.0, value)); };
    const PicturePoint point{unit(at.x() / side), unit(at.y() / side)};
    if (current_) {
        current_->points.push_back(point);
    } else {
        current_ = PictureStroke{ink_, width_, {point}};
    }
    pad_->setCurrent(current_);
}

void DrawPictureView::endCurrentStroke() {
    if (!current_) {
        return;
    }
    strokes_.push_back(std::move(*current_));
    current_.reset();
    pad_->setStrokes(strokes_);
    pad_->setCurrent(current_);
    refresh();
}

void DrawPictureView::undoLastStroke() {
    if (strokes_.empty()) {
        return;
    }
    strokes_.pop_back();
    pad_->setStrokes(strokes_);
    refresh();
}

void DrawPictureView::clearStrokes() {
    strokes_.clear();
    pad_->setStrokes(strokes_);
    refresh();
}

void DrawPictureView::chooseInk(uint32_t ink) {
    ink_ = ink;
    refresh();
}

void DrawPictureView::chooseWidth(double width) {
    width_ = width;
    refresh();
}

void DrawPictureView::usePicture() {
    if (strokes_.empty()) {
        return;
    }
    use_(PicturePainting::renderPicturePNG(strokes_, PicturePainting::pictureSide));
}

void DrawPictureView::refresh() {
    const bool drawn = !strokes_.empty();
    useButton_->setEnabled(drawn);
    undo_->setEnabled(drawn);
    clear_->setEnabled(drawn);
    for (auto* button : inkButtons_) {
        accessibility::setSelected(button, static_cast<InkButton*>(button)->ink() == ink_);
        button->update();
    }
    for (std::size_t index = 0; index < widthButtons_.size(); ++index) {
        accessibility::setSelected(widthButtons_[index], widths[index] == width_);
        widthButtons_[index]->update();
    }
}

} // namespace orvi
