#include "Orvi/NewNote/StickerStudio/StickerCutScreen.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/SurfaceImage.h"
#include "Orvi/NewNote/AccentDiscButton.h"
#include "Orvi/NewNote/ArcSlider.h"
#include "Orvi/NewNote/StickerStudio/StatusChip.h"
#include "Orvi/NewNote/StickerStudio/StickerSpinner.h"
#include "Orvi/Tools/CanvasHeader.h"
#include "Orvi/Tools/FanBubbles.h"
#include "Orvi/Tools/FanPainting.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/DesktopWays.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace orvi {

namespace {

using CutMode = StickerCutScreenModel::CutMode;

constexpr std::array<FanRow, 2> rows{FanRow::cutTool, FanRow::size};

// A fan bubble holding an icon.
class IconBubble : public FanBubble {
  public:
    IconBubble(OrviIcon icon, const QString& labelKey, const QString& identifier, bool chosen,
               std::function<void()> action)
        : FanBubble(FanBubble::side, chosen, chosen, std::move(action)), icon_(icon) {
        accessibility::setIdentifier(this, identifier);
        accessibility::setLabel(this, localized(labelKey));
    }

  protected:
    void paintFace(QPainter& painter, const QRectF& circle) override {
        const QPointF at = circle.center() - QPointF(11, 11);
        painter.drawPixmap(at, iconImage(icon_, colorFromARGB(OrviColour::text), {22, 22}));
    }

  private:
    OrviIcon icon_;
};

} // namespace

// The picture over the dimmed photo, the outline and the brush ring; it turns touches into strokes
// and pinches, a mouse into one finger, a touchpad pinch and Ctrl+wheel into pinches.
class CutCanvas : public QWidget {
  public:
    explicit CutCanvas(StickerCutScreenModel& model) : model_(model) {
        setAttribute(Qt::WA_AcceptTouchEvents);
        accessibility::setIdentifier(this, "sticker-cut.photo");
        accessibility::setLabel(this, localized("sticker_preview"));
        machine_.stroke = [this](CutTouchMachine::Phase phase, QPointF at) {
            model_.handleStroke(phase, at, size());
        };
        machine_.pinch = [this](double scale, double dx, double dy, double x, double y) {
            model_.handlePinch(scale, dx, dy, {x, y}, size());
        };
    }
    bool shows() const { return model_.preview() && model_.mask(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!shows()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF frame = model_.pictureFrame(size());
        if (!model_.previewing() && model_.original()) {
            painter.setOpacity(0.3);
            painter.drawImage(frame, surfaceView(*model_.original()));
            painter.setOpacity(1);
        }
        painter.drawImage(frame, surfaceView(*model_.preview()));
        const auto outline = model_.outlineInCanvas(size());
        if (!outline.empty()) {
            QPainterPath path(outline.front());
            for (size_t index = 1; index < outline.size(); ++index) {
                path.lineTo(outline[index]);
            }
            QPen pen(colorFromARGB(OrviColour::accent), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter.strokePath(path, pen);
        }
        if (const auto& cursor = model_.cursor()) {
            const double base = model_.pictureFrame(size()).width() / model_.zoom();
            const double radius = model_.radius() * base;
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(colorFromARGB(OrviColour::background), 3));
            painter.drawEllipse(*cursor, radius, radius);
            painter.setPen(QPen(colorFromARGB(OrviColour::text), 1.5));
            painter.drawEllipse(*cursor, radius, radius);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->source() == Qt::MouseEventNotSynthesized && event->button() == Qt::LeftButton) {
            machine_.began({{mouseFinger, event->position()}});
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->source() == Qt::MouseEventNotSynthesized && (event->buttons() & Qt::LeftButton)) {
            machine_.moved({{mouseFinger, event->position()}});
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->source() == Qt::MouseEventNotSynthesized && event->button() == Qt::LeftButton) {
            machine_.ended({mouseFinger});
        }
    }
    void wheelEvent(QWheelEvent* event) override {
        if (event->modifiers() & Qt::ControlModifier) {
            model_.handlePinch(std::pow(1.0015, event->angleDelta().y()), 0, 0, event->position(), size());
        }
    }
    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::NativeGesture: {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                model_.handlePinch(1 + gesture->value(), 0, 0, gesture->position(), size());
            }
            return true;
        }
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            touched(static_cast<QTouchEvent*>(event));
            return true;
        case QEvent::TouchCancel: {
            std::vector<int> ids;
            for (const auto& point : static_cast<QTouchEvent*>(event)->points()) {
                ids.push_back(point.id());
            }
            machine_.cancelled(ids);
            return true;
        }
        default:
            return QWidget::event(event);
        }
    }

  private:
    static constexpr int mouseFinger = -1;

    void touched(QTouchEvent* event) {
        std::vector<CutTouchMachine::Touch> landed;
        std::vector<CutTouchMachine::Touch> moved;
        std::vector<int> lifted;
        for (const auto& point : event->points()) {
            switch (point.state()) {
            case QEventPoint::Pressed:
                landed.push_back({point.id(), point.position()});
                break;
            case QEventPoint::Released:
                lifted.push_back(point.id());
                break;
            default:
                moved.push_back({point.id(), point.position()});
                break;
            }
        }
        if (!landed.empty()) {
            machine_.began(landed);
        }
        if (!moved.empty()) {
            machine_.moved(moved);
        }
        if (!lifted.empty()) {
            machine_.ended(lifted);
        }
    }

    StickerCutScreenModel& model_;
    CutTouchMachine machine_;
};

// The fan of tools: the brush-size slider on its arc, the three tools and the three actions on the
// row above it, and the save button in the bottom strip; dimmed and inert unless the screen is ready.
class CutToolPanel : public QWidget {
  public:
    explicit CutToolPanel(StickerCutScreenModel& model) : model_(model) {
        slider_ =
            new ArcSlider([this] { return layout(); }, FanRow::size, "sticker-cut.brush",
                          "sticker_brush_size", [this](float value) { model_.setBrushSize(value); }, this);
        save_ = new AccentDiscButton(
            OrviIcon::save, [this] { model_.save(); }, this);
        accessibility::setIdentifier(save_, "sticker-cut.save");
        accessibility::setLabel(save_, localized("sticker_save_use"));
    }
    FanPanelLayout layout() const { return FanPanelLayout::of(rows, width()); }
    QSize sizeHint() const override { return {390, int(std::ceil(FanPanelLayout::of(rows, 390).height))}; }

    void show() {
        const bool ready = model_.ready();
        slider_->show(model_.brushSize(), OrviColour::muted, ready && model_.mode() != CutMode::outline);
        save_->setEnabled(ready);
        save_->present(model_.busy() && model_.saving(), ready || model_.busy() ? 1 : 0.35);
        const auto shown = std::tuple(model_.mode(), model_.previewing(), ready, width());
        if (shown != shown_) {
            shown_ = shown;
            rebuild();
        }
    }

  protected:
    void resizeEvent(QResizeEvent*) override { show(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), colorFromARGB(OrviColour::background));
        fanPainting::paintDome(painter, width(), height());
    }

  private:
    void rebuild() {
        for (QWidget* bubble : bubbles_) {
            delete bubble;
        }
        bubbles_.clear();
        const bool ready = model_.ready();
        struct Item {
            OrviIcon icon;
            const char* label;
            QString identifier;
            bool chosen;
            std::function<void()> action;
        };
        StickerCutScreenModel& model = model_;
        const auto tool = [&model](CutMode mode, OrviIcon icon, const char* label) {
            return Item{icon, label, "sticker-cut.mode-" + QString::number(int(mode)), model.mode() == mode,
                        [&model, mode] { model.choose(mode); }};
        };
        const std::array<Item, 6> items{
            tool(CutMode::outline, OrviIcon::lasso, "sticker_outline"),
            tool(CutMode::erase, OrviIcon::eraser, "sticker_erase"),
            tool(CutMode::restore, OrviIcon::paintbrush, "sticker_restore"),
            Item{OrviIcon::sparkles, "sticker_auto", "sticker-cut.auto", false,
                 [&model] { model.startAutomaticCut(); }},
            Item{OrviIcon::rotatePhoto, "sticker_rotate", "sticker-cut.rotate", false,
                 [&model] { model.rotatePicture(); }},
            Item{OrviIcon::eye, "sticker_show_cutout", "sticker-cut.preview", model.previewing(),
                 [&model] { model.togglePreview(); }},
        };
        const FanPanelLayout panel = layout();
        const auto centres = panel.spread(int64_t(items.size()));
        for (size_t index = 0; index < items.size(); ++index) {
            const Item& item = items[index];
            auto* bubble = new IconBubble(item.icon, item.label, item.identifier, item.chosen, item.action);
            bubble->setParent(this);
            bubble->setEnabled(ready);
            bubble->setFade(ready ? 1 : 0.35);
            const double y = panel.rowY(FanRow::cutTool, centres[index]);
            bubble->move(int(std::lround(centres[index] - bubble->width() / 2.0)),
                         int(std::lround(y - bubble->height() / 2.0)));
            bubble->QWidget::show();
            bubbles_.push_back(bubble);
        }
        slider_->setGeometry(rect());
        slider_->lower();
        const int strip = int(FanPanelLayout::bottomStrip);
        save_->move((width() - save_->width()) / 2, height() - strip + (strip - save_->height()) / 2);
        save_->raise();
    }

    StickerCutScreenModel& model_;
    ArcSlider* slider_;
    AccentDiscButton* save_;
    std::vector<QWidget*> bubbles_;
    std::tuple<CutMode, bool, bool, int> shown_{CutMode::outline, false, false, -1};
};

StickerCutScreen::StickerCutScreen(StickerCutScreenModel::Inputs inputs, QThreadPool& pool, QWidget* parent)
    : QWidget(parent) {
    model_ = new StickerCutScreenModel(std::move(inputs), pool, this);
    accessibility::setIdentifier(this, "sticker-cut");
    StickerCutScreenModel* model = model_;
    band_ = new EditorBand(
        "sticker-cut", [model] { model->cancel(); }, false, [model] { model->undo(); },
        [model] { model->clear(); }, false, [model] { model->redo(); }, this);
    desktop::onEscape(this, [model] {
        model->cancel();
        return true;
    });
    canvas_ = new CutCanvas(*model_);
    canvas_->setParent(this);
    chip_ = new StatusChip("sticker_create", false, this);
    chip_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The spinner of the work area takes no touches.
    spinner_ = new StickerSpinner(this);
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    accessibility::setIdentifier(spinner_, "sticker-cut.working");
    panel_ = new CutToolPanel(*model_);
    panel_->setParent(this);
    follow(model_, this, [this] { refresh(); });
}

StickerCutScreen::~StickerCutScreen() {
    endWork();
}

void StickerCutScreen::endWork() {
    // The loading goes first: it starts the model's preview.
    tasks_.end();
    model_->endWork();
}

void StickerCutScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    tasks_.start(model_->loadPicture());
}

void StickerCutScreen::refresh() {
    const StickerCutScreenModel& model = *model_;
    band_->setCanUndo(model.canUndo());
    band_->setCanRedo(model.canRedo());
    canvas_->setEnabled(!model.busy());
    canvas_->setVisible(canvas_->shows());
    canvas_->update();
    if (model.failed()) {
        chip_->show("sticker_auto_failed", true);
    } else if (model.showsHint()) {
        chip_->show("sticker_create", false);
    }
    chip_->setVisible(model.failed() || model.showsHint());
    accessibility::setIdentifier(chip_, model.failed() ? "sticker-cut.failed" : "sticker-cut.hint");
    spinner_->setVisible(model.busy() && !model.saving());
    panel_->show();
}

void StickerCutScreen::place() {
    const QMargins safe = UIEnvironment::shared().safeAreaInsets();
    band_->setGeometry(0, safe.top(), width(), EditorBand::height);
    const int panelHeight = panel_->sizeHint().height();
    const int top = safe.top() + EditorBand::height;
    const int bottom = height() - safe.bottom() - panelHeight;
    panel_->setGeometry(0, bottom, width(), panelHeight);
    const QRect work(0, top, width(), std::max(0, bottom - top));
    canvas_->setGeometry(work);
    spinner_->setGeometry(work);
    chip_->adjustSize();
    const int chipWidth = std::min(chip_->sizeHint().width(), width() - 32);
    chip_->setGeometry((width() - chipWidth) / 2, top + 12, chipWidth,
                       chip_->heightForWidth(chipWidth) > 0 ? chip_->heightForWidth(chipWidth)
                                                            : chip_->sizeHint().height());
    chip_->raise();
    spinner_->raise();
}

void StickerCutScreen::resizeEvent(QResizeEvent*) {
    place();
}

void StickerCutScreen::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colorFromARGB(OrviColour::background));
}

} // namespace orvi
