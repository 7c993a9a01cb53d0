#include "Orvi/CanvasScreen/CanvasScreen.h"

#include "Orvi/Canvas/Surface/DrawingCanvasUIView.h"
#include "Orvi/CanvasScreen/CanvasLeaveCard.h"
#include "Orvi/CanvasScreen/CanvasStatus.h"
#include "Orvi/CanvasScreen/CommentsButton.h"
#include "Orvi/CanvasScreen/CommentsComposer.h"
#include "Orvi/CanvasScreen/CommentsKeyboard.h"
#include "Orvi/CanvasScreen/CommentsThread.h"
#include "Orvi/CanvasScreen/NewNoteOverlays.h"
#include "Orvi/CanvasScreen/ParticipantBubbles.h"
#include "Orvi/Concurrency/CancellableSleep.h"
#include "Orvi/DesignSystem/CentredPicture.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextField.h"
#include "Orvi/DesignSystem/SurfaceImage.h"
#include "Orvi/Tools/CanvasHeader.h"
#include "Orvi/Tools/CenterToolButton.h"
#include "Orvi/Tools/ColourPickerSheet.h"
#include "Orvi/Tools/IdeaButton.h"
#include "Orvi/Tools/PickFromDrawingBanner.h"
#include "Orvi/Tools/SwipeUpHint.h"
#include "Orvi/Tools/ToolFan.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Blur.h"
#include "OrviPlatform/UI/DesktopWays.h"
#include "OrviPlatform/UI/HeldWork.h"
#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/Shapes.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace orvi {

namespace {

QStringList texts(const std::vector<std::string>& list) {
    QStringList all;
    for (const auto& each : list) {
        all.append(QString::fromStdString(each));
    }
    return all;
}

std::optional<uint32_t> buttonInk(const CanvasModel& model) {
    const WheelItem item = model.tools().currentWheelItem();
    if (item == WheelItem(WheelItem::Brush{model.tools().tool()}) &&
        model.tools().tool() != DrawingTool::eraser) {
        return model.tools().colorARGB();
    }
    return std::nullopt;
}

// A picture drawn scaled to fit, its corners rounded; takes no touches.
class PictureLayer : public QWidget {
  public:
    PictureLayer() { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void show(const std::shared_ptr<const PixelSurface>& picture) {
        picture_ = picture;
        setVisible(picture != nullptr);
        QWidget::update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!picture_) {
            return;
        }
        QPainter painter(this);
        // The surface's memory seen as a Qt image, without a copy.
        paintFittedPicture(painter, surfaceView(*picture_), QRectF(rect()), 6);
    }

  private:
    std::shared_ptr<const PixelSurface> picture_;
};

// A solid cover in the screen's background colour; takes no touches.
class Cover : public QWidget {
  public:
    Cover() { setAttribute(Qt::WA_TransparentForMouseEvents); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor::fromRgba(OrviColour::background));
    }
};

// The dimming laid over the screen behind the comment thread; takes no touches.
class Dimming : public QWidget {
  public:
    Dimming() { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void setOpacity(double opacity) {
        opacity_ = opacity;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(opacity_);
        painter.fillRect(rect(), QColor(13, 16, 14, 115));
    }

  private:
    double opacity_ = 1;
};

// Fades `widget` through an effect only while it is partly transparent, so that at rest it paints
// straight.
void fade(QWidget& widget, double opacity) {
    if (opacity >= 1) {
        widget.setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect;
        widget.setGraphicsEffect(effect);
    }
    effect->setOpacity(std::max(opacity, 0.0));
}

// A clear layer that takes every touch over the bottom row and closes the thread on a tap.
class TapToClose : public QWidget {
  public:
    explicit TapToClose(std::function<void()> close) : close_(std::move(close)) {
        accessibility::setIdentifier(this, "canvas.comments-row-close");
    }

  protected:
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint())) {
            close_();
        }
    }

  private:
    std::function<void()> close_;
};

// A still picture of part of the screen; takes no touches.
class Snapshot : public QWidget {
  public:
    Snapshot() { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void take(QImage picture) {
        picture_ = std::move(picture);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(rect(), picture_); }

  private:
    QImage picture_;
};

// The bottom row's band, reaching the screen's bottom and side edges.
class BottomRow : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor::fromRgba(OrviColour::fieldSurface));
    }
};

// The centre tool button at 0.6 of its size, for the tools while typing.
class TypingToolsButton : public QWidget {
  public:
    explicit TypingToolsButton(std::function<void()> toggle)
        : button_(WheelItem(WheelItem::Write{}), std::nullopt, false, std::move(toggle)) {
        accessibility::setIdentifier(this, "canvas.typing-tools");
        setFixedSize(44, 44);
        setCursor(Qt::PointingHandCursor);
    }
    void show(bool open) {
        button_.show(WheelItem(WheelItem::Write{}), std::nullopt, open);
        accessibility::setLabel(this, button_.accessibleName());
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), paintedPicture(button_));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint())) {
            button_.click();
        }
    }

  private:
    CenterToolButton button_;
};

} // namespace

// The canvas card while it is pulled or thrown: a picture of it taken as the pull begins, moved,
// tilted and faded, since widgets do not turn.
class ThrownCard : public QWidget {
  public:
    ThrownCard() { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void take(const QPixmap& picture, QRect at) {
        picture_ = picture;
        at_ = at;
    }
    bool holds() const { return !picture_.isNull(); }
    void drop() { picture_ = {}; }
    void show(double offset, double tilt, double opacity) {
        const QRect before = covered();
        offset_ = offset;
        tilt_ = tilt;
        opacity_ = opacity;
        // Only where the card was and is now: the rest of the screen stays as it was drawn.
        update(before.united(covered()));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(opacity_);
        painter.setTransform(placement());
        painter.drawPixmap(QRectF(-at_.width() / 2.0, -at_.height() / 2.0, at_.width(), at_.height()),
                           picture_, QRectF(picture_.rect()));
    }

  private:
    QTransform placement() const {
        const QPointF centre = QRectF(at_).center();
        return QTransform().translate(centre.x(), centre.y() + offset_).rotate(tilt_);
    }
    // The pixels the card touches, with one more for its smoothed edges.
    QRect covered() const {
        const QRectF card(-at_.width() / 2.0, -at_.height() / 2.0, at_.width(), at_.height());
        return placement().mapRect(card).toAlignedRect().adjusted(-1, -1, 1, 1);
    }

    QPixmap picture_;
    QRect at_;
    double offset_ = 0;
    double tilt_ = 0;
    double opacity_ = 1;
};

CanvasScreen::CanvasScreen(CanvasScreenState::Inputs inputs, QWidget* parent, FrameClock& frames)
    : QWidget(parent), lift_(
                           0, this, [this] { placeButton(); }, frames),
      cardOffset_(
          0, this, [this] { showThrow(); }, frames),
      cardTilt_(
          0, this, [this] { showThrow(); }, frames),
      cardOpacity_(
          1, this, [this] { showThrow(); }, frames),
      fanShown_(
          0, this, [this] { revealFan(); }, frames),
      commentsShown_(
          0, this, [this] { fadeComments(); }, frames) {
    if (!inputs.photoPicker) {
        inputs.photoPicker = PhotoPicker::fileDialog(this);
    }
    state_ = new CanvasScreenState(std::move(inputs), this);
    CanvasModel& model = state_->model();
    accessibility::setIdentifier(this, model.setup().target().note() ? "screen.note" : "screen.canvas");
    // A click on the screen takes the keyboard from a field; Tab goes to its controls instead.
    setFocusPolicy(Qt::ClickFocus);

    column_ = new QWidget(this);
    header_ = new CanvasHeader(
        model, [this] { state_->goBack(); }, [this] { state_->send(); }, column_, state_->inputs().clock);
    card_ = new QWidget(column_);
    canvas_ = new DrawingCanvasUIView(&model, nullptr, card_);
    canvas_->onSample = [this](uint32_t argb) { state_->applySample(argb); };
    canvas_->onPickImage = [this] { state_->pickImage(); };
    canvas_->onPaperBoundsChanged = [bounds = state_->inputs().onPaperBounds](QRectF rect) {
        if (bounds) {
            bounds(rect);
        }
    };
    canvas_->onPaperRendered = [this](std::optional<QUuid> handoff, std::optional<std::string> noteID,
                                      int64_t revision, int64_t remoteRevision, QSizeF size, double scale) {
        if (const auto& rendered = state_->inputs().onPaperRendered) {
            rendered(handoff, noteID, revision, remoteRevision, size, scale);
        }
        state_->model().opening().paperRendered(noteID, revision);
    };
    openingPicture_ = new PictureLayer;
    accessibility::setIdentifier(openingPicture_, "canvas.opening-picture");
    handoffCover_ = new Cover;
    summary_ = new QWidget;
    summary_->setAttribute(Qt::WA_TransparentForMouseEvents);
    accessibility::setIdentifier(summary_, "note.drawing");
    typingTools_ = new TypingToolsButton([this] { state_->flipFan(); });
    topStack_ = new QWidget;
    auto* stack = new QVBoxLayout(topStack_);
    stack->setContentsMargins(0, 8, 0, 0);
    stack->setSpacing(6);
    idea_ = new IdeaButton({}, [this] { state_->rollIdea(); });
    status_ = new CanvasStatus(model);
    stack->addWidget(idea_, 0, Qt::AlignHCenter);
    stack->addWidget(status_, 0, Qt::AlignHCenter);
    for (QWidget* overlay : {openingPicture_, handoffCover_, summary_, topStack_, typingTools_}) {
        overlay->setParent(card_);
    }
    topStack_->installEventFilter(this);
    status_->installEventFilter(this);

    bottomRow_ = new BottomRow;
    bottomRow_->setParent(column_);
    // Over the row, not inside it: the swipe lifts the button above the row's top.
    tools_ = new CenterToolButton(
        model.tools().currentWheelItem(), buttonInk(model), false, [this] { state_->toggleFan(); }, column_);
    tools_->installEventFilter(this);
    commentsButton_ = new CommentsButton([this] { state_->commentsButtonTapped(); }, column_);
    commentsCloser_ = new TapToClose([this] { state_->model().comments().closeComments(); });
    commentsCloser_->setParent(this);
    commentsCloser_->hide();
    keyboard_ = new CommentsKeyboard(this);

    blurred_ = new Snapshot;
    blurred_->setParent(this);
    blurred_->hide();

    thrown_ = new ThrownCard;
    thrown_->setParent(this);
    thrown_->hide();

    newNote_ = new NewNoteOverlays(*state_, *this, state_->inputs().stickerLibrary);
    desktop::onEscape(this, [this] {
        // Open comments are what is in front: they close first, and the canvas stays.
        if (state_->model().comments().commentsOpen()) {
            state_->model().comments().closeComments();
        } else if (state_->leaving()) {
            state_->cancelLeaving();
        } else {
            state_->goBack();
        }
        return true;
    });
    follow(state_, this, [this] { update(); });
    // A frame of the swipe moves the button and the card only.
    connect(state_, &CanvasScreenState::swipeMoved, this, [this] { followSwipe(); });
    connect(&UIEnvironment::shared(), &ObservableObject::changed, this, [this] { place(); });
}

CanvasScreen::~CanvasScreen() {
    // The stack destroys a screen when it is popped: that is when the screen is removed. The work of
    // its parts and its state ends while the screen, which follows them, is still whole.
    state_->removed();
    newNote_->endWork();
    endHeldWork(*this);
    state_->endWork();
}

void CanvasScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        state_->appeared();
        appeared_ = true;
    }
}

QRect CanvasScreen::cardRect() const {
    const QMargins safe = UIEnvironment::shared().safeAreaInsets();
    const int top = safe.top() + headerHeight;
    const int bottom = height() - safe.bottom() - bottomRowHeight;
    return QRect(cardPadding, top, std::max(0, width() - 2 * cardPadding), std::max(0, bottom - top));
}

void CanvasScreen::place() {
    const QMargins safe = UIEnvironment::shared().safeAreaInsets();
    column_->setGeometry(rect());
    blurred_->setGeometry(rect());
    header_->setGeometry(0, safe.top(), width(), headerHeight);
    const QRect card = cardRect();
    card_->setGeometry(card);
    canvas_->setGeometry(card_->rect());
    openingPicture_->setGeometry(card_->rect());
    handoffCover_->setGeometry(card_->rect());
    summary_->setGeometry(card_->rect());
    placeTopStack();
    typingTools_->move(card.width() - typingTools_->width() - 8, 8);
    const int rowTop = height() - safe.bottom() - bottomRowHeight;
    bottomRow_->setGeometry(0, rowTop, width(), bottomRowHeight + safe.bottom());
    placeButton();
    commentsButton_->move(16,
                          rowTop + (bottomRowHeight - CommentsButton::side) / 2 - CommentsButton::overhang);
    commentsCloser_->setGeometry(bottomRow_->geometry());
    if (dimming_) {
        dimming_->setGeometry(rect());
    }
    if (thread_) {
        thread_->setGeometry(card);
    }
    if (composer_) {
        composer_->setGeometry(0, 0, width(), height() - safe.bottom());
    }
    thrown_->setGeometry(rect());
    if (fan_) {
        const QSize fan = fan_->sizeHint();
        fan_->setGeometry(0, height() - safe.bottom() - fan.height(), width(), fan.height());
    }
    if (leaveCard_) {
        leaveCard_->setGeometry(rect());
    }
    if (banner_) {
        banner_->move((width() - banner_->width()) / 2, safe.top() + 8);
    }
    newNote_->place();
}

void CanvasScreen::placeTopStack() {
    // The size its rows ask for, no wider than the card; not `adjustSize`, whose guesses for
    // wrapping text leave rows squeezed.
    const QSize hint = topStack_->sizeHint();
    const int width = std::min(hint.width(), card_->width());
    const int height = topStack_->hasHeightForWidth() ? topStack_->heightForWidth(width) : hint.height();
    topStack_->setGeometry((card_->width() - width) / 2, 0, width, std::max(height, hint.height()));
}

void CanvasScreen::showParticipants() {
    const CanvasModel& model = state_->model();
    if (model.live().participants().empty() && !participants_) {
        return;
    }
    if (!participants_) {
        participants_ = new ParticipantBubbles(cancellableSleep);
        static_cast<QVBoxLayout*>(topStack_->layout())->addWidget(participants_, 0, Qt::AlignHCenter);
    }
    participants_->setPeople(model.live().participants(), model.live().participantNames(),
                             model.comments().commentBubbles());
    // An emptied room hides the bubbles, which stay until the screen goes: ending their work here
    // would run the event loop inside a change of the model, under the room's relay that brought
    // it, which that loop may end.
    participants_->setVisible(!model.live().participants().empty());
    placeTopStack();
}

void CanvasScreen::placeButton() {
    const int rowTop = height() - UIEnvironment::shared().safeAreaInsets().bottom() - bottomRowHeight;
    const double lift = lift_.value();
    const QPoint buttonAt((width() - tools_->width()) / 2, rowTop + (bottomRowHeight - tools_->height()) / 2 +
                                                               static_cast<int>(std::lround(lift)));
    tools_->move(buttonAt);
    if (hint_) {
        hint_->move((width() - hint_->width()) / 2, buttonAt.y() - hint_->height());
    }
}

void CanvasScreen::update() {
    CanvasScreenState& state = *state_;
    CanvasModel& model = state.model();
    column_->setVisible(!model.starts().choosingStart() && blurred_->isHidden());
    canvas_->handoffID = state.handoff().id;
    canvas_->setInputBlocked(state.handoff().active);
    canvas_->setSampling(state.sampling().has_value());
    canvas_->syncTextInput();
    canvas_->setVisible(model.document().loaded());
    static_cast<PictureLayer*>(openingPicture_)->show(model.opening().openingPicture());
    handoffCover_->setVisible(state.handoff().growing);
    summary_->setVisible(model.opening().note().has_value() && model.document().loaded());
    if (const auto& note = model.opening().note()) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(note->updatedAt);
        accessibility::setLabel(
            summary_, localizedFormat("note_description", {QLocale().toString(at, QLocale::ShortFormat)}));
        accessibility::setValue(summary_, QString::number(model.document().draft().visibleMarks().size()));
    }
    typingTools_->setVisible(model.text().typing());
    static_cast<TypingToolsButton*>(typingTools_)->show(state.fanOpen());
    idea_->setVisible(state.showsIdeaButton());
    idea_->setReel(texts(state.ideaReel()));
    showParticipants();
    tools_->show(model.tools().currentWheelItem(), buttonInk(model), state.fanOpen());
    tools_->setVisible(!state.commentsExpanded());
    commentsButton_->setVisible(state.showsCommentsButton());
    commentsButton_->showCounts(int64_t(model.comments().commentThread().size()),
                                model.comments().unseenCommentCount(), !model.comments().canComment());
    commentsCloser_->setVisible(model.comments().commentsOpen());

    const bool hint = state.showsSwipeHint();
    if (hint && !hint_) {
        hint_ = new SwipeUpHint(UIEnvironment::shared().reduceMotion(), this);
        hint_->show();
    } else if (!hint && hint_) {
        delete hint_;
        hint_ = nullptr;
    }
    // Behind the open comments the screen is blurred: a picture of it blurred once as they open.
    const bool blurred = state.commentsExpanded() && !UIEnvironment::shared().reduceMotion();
    if (blurred != !blurred_->isHidden()) {
        if (blurred) {
            // Over the screen's own background: a grab alone would fill it with the palette's.
            QImage picture(column_->size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(QColor::fromRgba(OrviColour::background));
            column_->render(&picture, {}, {}, QWidget::DrawChildren);
            static_cast<Snapshot*>(blurred_)->take(orvi::blurred(picture, 16));
        }
        blurred_->setVisible(blurred);
        column_->setVisible(!blurred && !model.starts().choosingStart());
    }
    showFan(state.fanOpen());
    showComments();
    if (model.comments().commentsOpen()) {
        // Over the bottom row and its button, under the composer.
        commentsCloser_->raise();
        if (composer_) {
            composer_->raise();
        }
    }
    showLeaveCard(state.leaving());
    followSwipe();
    showThrow();
    showColourSheet();
    showBanner(state.sampling().has_value());
    place();
}

void CanvasScreen::showComments() {
    const bool present = state_->commentsPresent();
    if (present == !thread_.isNull()) {
        if (present) {
            composer_->setExpanded(state_->commentsExpanded());
            commentsShown_.set(state_->commentsExpanded() ? 1 : 0);
            fadeComments();
        }
        return;
    }
    if (!present) {
        delete dimming_;
        delete thread_;
        delete composer_;
        return;
    }
    // Entering collapsed: the thread and its dimming show once the area expands.
    dimming_ = new Dimming;
    dimming_->setParent(this);
    dimming_->hide();
    thread_ = new CommentsThread(state_->model(), *keyboard_, this);
    thread_->hide();
    composer_ = new CommentsComposer(state_->model(), *keyboard_, this);
    composer_->show();
    for (QWidget* layer : {dimming_.data(), static_cast<QWidget*>(thread_.data())}) {
        layer->raise();
    }
    commentsShown_.set(0);
}

void CanvasScreen::fadeComments() {
    if (!thread_) {
        return;
    }
    const double shown = std::clamp(commentsShown_.value(), 0.0, 1.0);
    dimming_->setVisible(shown > 0);
    thread_->setVisible(shown > 0);
    static_cast<Dimming*>(dimming_.data())->setOpacity(shown);
    fade(*thread_, shown);
}

void CanvasScreen::showColourSheet() {
    const auto& opening = state_->picking();
    if (!opening) {
        if (colourSheet_) {
            colourSheet_->dismiss();
        }
        return;
    }
    if (colourSheet_ && shownOpening_ == opening->id) {
        return;
    }
    shownOpening_ = opening->id;
    CanvasScreenState* state = state_;
    auto* sheet = new ColourPickerSheet(
        state->inputs().drawingPacks, state->sheetMultiColours(),
        [state](uint32_t argb) { state->model().tools().toggleGlitterColour(argb); }, opening->start,
        state->book(), [state](uint32_t argb) { state->previewColour(argb); },
        [state](uint32_t argb) { state->confirmColour(argb); }, [state] { state->pickFromDrawing(); });
    // The glitter colours the sheet shows follow the model's.
    connect(&state->model(), &ObservableObject::changed, sheet,
            [sheet, state] { sheet->setMultiColors(state->sheetMultiColours()); });
    colourSheet_ = new Sheet(this, sheet, new SheetGrabber, [state] { state->colourSheetDismissed(); });
    colourSheet_->setLargeDetent(true);
    colourSheet_->show();
    colourSheet_->raise();
}

void CanvasScreen::showBanner(bool sampling) {
    if (sampling == !banner_.isNull()) {
        return;
    }
    if (!sampling) {
        delete banner_;
        return;
    }
    banner_ = new PickFromDrawingBanner([this] { state_->cancelSampling(); }, this);
    banner_->adjustSize();
    banner_->show();
    banner_->raise();
}

void CanvasScreen::showFan(bool open) {
    const bool opening = open && (!fan_ || fanShown_.target() == 0);
    if (opening) {
        // A fan at rest, turned to what is in use, at every opening, even over one still going.
        delete fan_;
        fan_ = new ToolFan(
            state_->model(), state_->book(), [this] { state_->flipFan(); },
            [this](ColourTarget target) { state_->openColourSheet(target); }, this);
        fan_->show();
        fan_->raise();
    }
    if (fan_) {
        // A fan on its way out takes no touches.
        fan_->setAttribute(Qt::WA_TransparentForMouseEvents, !open);
    }
    fanShown_.set(open ? 1 : 0);
    revealFan();
}

void CanvasScreen::revealFan() {
    if (!fan_) {
        return;
    }
    const double shown = std::clamp(fanShown_.value(), 0.0, 1.0);
    if (shown == 0 && fanShown_.target() == 0) {
        delete fan_;
        return;
    }
    fade(*fan_, shown);
    if (shown == 1) {
        fan_->clearMask();
        fan_->setVisible(true);
        return;
    }
    const int visible = static_cast<int>(std::lround(fan_->height() * shown));
    fan_->setVisible(visible > 0);
    if (visible > 0) {
        fan_->setMask(QRect(0, fan_->height() - visible, fan_->width(), visible));
    }
}

void CanvasScreen::showLeaveCard(bool leaving) {
    if (leaving == !leaveCard_.isNull()) {
        return;
    }
    if (!leaving) {
        delete leaveCard_;
        return;
    }
    leaveCard_ =
        new CanvasLeaveCard([this] { state_->discardAndLeave(); }, [this] { state_->cancelLeaving(); },
                            [this] { state_->keepAndLeave(); }, this);
    leaveCard_->setGeometry(rect());
    leaveCard_->show();
    leaveCard_->raise();
}

void CanvasScreen::followSwipe() {
    lift_.set(state_->swipe().lift);
    cardOffset_.set(state_->cardOffset());
    cardTilt_.set(state_->cardTilt());
    cardOpacity_.set(state_->cardOpacity());
}

void CanvasScreen::showThrow() {
    const double offset = cardOffset_.value();
    const double tilt = cardTilt_.value();
    const double opacity = cardOpacity_.value();
    const bool moved = offset != 0 || tilt != 0 || opacity != 1;
    if (!moved) {
        thrown_->drop();
        thrown_->hide();
        card_->setVisible(true);
        return;
    }
    thrown_->show(offset, tilt, opacity);
    if (thrown_->holds()) {
        return;
    }
    thrown_->take(paintedPicture(*card_), card_->geometry());
    card_->setVisible(false);
    thrown_->setVisible(true);
    thrown_->raise();
    if (fan_) {
        fan_->raise();
    }
    if (leaveCard_) {
        leaveCard_->raise();
    }
}

void CanvasScreen::resizeEvent(QResizeEvent*) {
    place();
}

void CanvasScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(OrviColour::background));
    const auto& backdrop = state_->inputs().chooserBackdropImage;
    if (!state_->model().starts().choosingStart() || !backdrop) {
        return;
    }
    // Behind the chooser: the tile the note came from, blurred and faint, where it stood.
    const QRectF frame = state_->inputs().chooserBackdropFrame;
    const QPointF centre = frame.center() - QPointF(mapToGlobal(QPoint(0, 0)));
    const QRectF target(centre.x() - frame.width() / 2, centre.y() - frame.height() / 2, frame.width(),
                        frame.height());
    painter.setOpacity(0.42);
    QPainterPath clip;
    clip.addRoundedRect(target, 18, 18);
    painter.setClipPath(clip);
    painter.drawImage(target, *backdrop);
}

bool CanvasScreen::passThroughTopStack(QEvent* event) {
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // A row came or went: once the stack's layout has taken the request and the new rows are
        // polished, the stack, which no layout places, takes the size it now asks for.
        QMetaObject::invokeMethod(
            this, [this] { placeTopStack(); }, Qt::QueuedConnection);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Only what no button of the stack took comes here: it belongs to the paper beneath.
        passing_ = true;
        [[fallthrough]];
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        if (!passing_) {
            return false;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QWidget* beneath = canvas_;
        QMouseEvent passed(event->type(), beneath->mapFromGlobal(mouse->globalPosition()),
                           mouse->scenePosition(), mouse->globalPosition(), mouse->button(), mouse->buttons(),
                           mouse->modifiers(), mouse->pointingDevice());
        passed.setTimestamp(mouse->timestamp());
        QCoreApplication::sendEvent(beneath, &passed);
        if (event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton) {
            passing_ = false;
        }
        return true;
    }
    default:
        return false;
    }
}

bool CanvasScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == topStack_) {
        return passThroughTopStack(event);
    }
    if (watched == status_) {
        if (event->type() == QEvent::LayoutRequest) {
            // The status line's rows changed: the stack that holds it takes its new size.
            QMetaObject::invokeMethod(
                this, [this] { placeTopStack(); }, Qt::QueuedConnection);
        }
        return false;
    }
    if (watched != tools_) {
        return QWidget::eventFilter(watched, event);
    }
    // The swipe is recognised beside the button's own tap, which it never swallows.
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (!mouse) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        pressAt_ = mouse->globalPosition();
        dragging_ = false;
        velocity_.reset();
        velocity_.add(std::chrono::steady_clock::now(), pressAt_->y());
        break;
    case QEvent::MouseMove:
        if (pressAt_) {
            const QPointF moved = mouse->globalPosition() - *pressAt_;
            velocity_.add(std::chrono::steady_clock::now(), mouse->globalPosition().y());
            if (!dragging_ && std::hypot(moved.x(), moved.y()) >= SendSwipe::swipeSlop) {
                dragging_ = true;
            }
            if (dragging_) {
                state_->sendDragChanged(moved.y());
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        if (pressAt_ && dragging_) {
            const double current = mouse->globalPosition().y();
            velocity_.add(std::chrono::steady_clock::now(), current);
            state_->sendDragEnded(current - pressAt_->y(),
                                  SendSwipe::fling(velocity_.predictedEnd(), current));
        }
        pressAt_.reset();
        dragging_ = false;
        break;
    default:
        break;
    }
    return false;
}

} // namespace orvi
