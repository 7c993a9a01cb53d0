#include "Orvi/Conversations/NoteCardView.h"

#include "Orvi/Conversations/CardPicture.h"
#include "Orvi/Conversations/ConversationStyle.h"
#include "Orvi/Conversations/NoteCardLook.h"
#include "Orvi/Conversations/RetrySpinner.h"
#include "Orvi/DesignSystem/AgeText.h"
#include "Orvi/DesignSystem/Initials.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Media/DecodedDrawingImages.h"
#include "Orvi/Media/DecodedImage.h"
#include "OrviPlatform/Resources/CountedText.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Blur.h"
#include "OrviPlatform/UI/Gestures.h"
#include "OrviPlatform/UI/Haptics.h"
#include "OrviPlatform/UI/PlayAnimation.h"
#include "OrviPlatform/UI/ScaleFadeEffect.h"
#include "OrviPlatform/UI/Shapes.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
#include <QAccessibleActionInterface>
#include <QCache>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

using namespace conversationStyle;

constexpr double barInset = 8;
constexpr double barHeight = 44;
constexpr double shadowBlur = 16;
constexpr double shadowDrop = 6;
constexpr double shadowOpacity = 0.35;
constexpr double swipeGrowth = 0.04;

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// A text on black at 55 %, in a rounded rectangle of radius 8, with an optional icon before it.
QSizeF pillSize(const QFont& font, const QString& text, bool icon) {
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text) + 12 + (icon ? 15 : 0), metrics.height() + 4};
}

void paintPill(QPainter& painter, const QRectF& pill, const QFont& font, const QString& text,
               std::optional<OrviIcon> icon) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawPath(continuousRoundedRect(pill, 8));
    double x = pill.left() + 6;
    if (icon) {
        painter.drawPixmap(QPointF(x, pill.center().y() - 6), iconImage(*icon, Qt::white, QSize(12, 12)));
        x += 15;
    }
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(x, pill.top(), pill.right() - 6 - x, pill.height()), Qt::AlignCenter, text);
}

// The age of the note, "note.age".
class AgeBadge : public QWidget {
  public:
    explicit AgeBadge(QWidget* parent) : QWidget(parent) {
        accessibility::setIdentifier(this, "note.age");
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setText(const QString& text) {
        if (text != text_) {
            text_ = text;
            setProperty("text", text);
            resize(sizeHint());
            update();
        }
    }
    QSize sizeHint() const override {
        return pillSize(fontOf(OrviTextStyle::labelMedium, this), text_, false).toSize();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintPill(painter, QRectF(rect()), fontOf(OrviTextStyle::labelMedium, this), text_, std::nullopt);
    }

  private:
    QString text_;
};

// The comment count, "note.comments": a pill in a frame at least 44 points tall.
class CommentButton : public QAbstractButton {
  public:
    explicit CommentButton(QWidget* parent) : QAbstractButton(parent) {
        accessibility::setIdentifier(this, "note.comments");
        setCursor(Qt::PointingHandCursor);
    }
    void setCount(int64_t count) {
        count_ = count;
        accessibility::setLabel(this, localizedCount("comments_count", count));
        resize(sizeHint());
        update();
    }
    QSize sizeHint() const override {
        const QSizeF pill =
            pillSize(fontOf(OrviTextStyle::labelMedium, this), noteCardLook::commentCountText(count_), true);
        return QSizeF(pill.width(), std::max(barHeight, pill.height())).toSize();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = fontOf(OrviTextStyle::labelMedium, this);
        const QString text = noteCardLook::commentCountText(count_);
        const QSizeF pill = pillSize(font, text, true);
        paintPill(painter, QRectF(QPointF(0, (height() - pill.height()) / 2), pill), font, text,
                  OrviIcon::messageCircle);
    }

  private:
    int64_t count_ = 0;
};

// The card's shadow while it is aside: a blurred rounded rectangle, made once per size.
const QImage& shadowFor(QSize size) {
    static QCache<qint64, QImage> shadows(16);
    const qint64 key = qint64(size.width()) << 32 | size.height();
    if (QImage* cached = shadows.object(key)) {
        return *cached;
    }
    const int pad = static_cast<int>(2 * shadowBlur);
    auto* image = new QImage(size + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
    image->fill(Qt::transparent);
    {
        QPainter painter(image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(
            continuousRoundedRect(QRectF(pad, pad, size.width(), size.height()), NoteCardView::corner),
            withAlpha(Qt::black, shadowOpacity));
    }
    *image = blurred(*image, shadowBlur);
    shadows.insert(key, image);
    return *shadows.object(key);
}

} // namespace

// The card face: the picture, the bottom bar, the outline and the check mark.
class NoteCardView::Face : public QWidget {
  public:
    explicit Face(NoteCardView* card) : QWidget(card), card_(card) {
        setDynamicTypeCap(this, ContentSizeCategory::extraExtraLarge);
        comments_ = new CommentButton(this);
        connect(comments_, &QAbstractButton::clicked, this, [this] {
            if (card_->actions_.openComments) {
                card_->actions_.openComments();
            }
        });
        age_ = new AgeBadge(this);
        spinner_ = new RetrySpinner(this);
        for (QWidget* inner : std::initializer_list<QWidget*>{comments_, age_, spinner_}) {
            accessibility::setHidden(inner);
        }
    }

    void refresh() {
        const Inputs& in = card_->inputs_;
        comments_->setVisible(in.commentCount >= 1);
        comments_->setCount(in.commentCount);
        comments_->setEnabled(!in.selecting && !in.deleting);
        age_->setText(ageText(in.card.note.updatedAt, in.nowMillis));
        spinner_->setVisible(noteCardLook::badge(in.card) == noteCardLook::Badge::posting);
        place();
        update();
    }

  protected:
    void resizeEvent(QResizeEvent*) override {
        place();
        card_->fitCurrentPicture();
    }

    void paintEvent(QPaintEvent*) override {
        const Inputs& in = card_->inputs_;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF face(rect());
        const QPainterPath shape = continuousRoundedRect(face, corner);
        painter.save();
        painter.setClipPath(shape);
        if (const std::optional<QImage> picture = card_->shownPicture()) {
            if (card_->fadingFrom_ && card_->fade_ < 1) {
                CardPicture::paint(painter, face, *card_->fadingFrom_);
                painter.setOpacity(card_->fade_);
            }
            CardPicture::paint(painter, face, *picture);
            painter.setOpacity(1);
            Q_EMIT card_->drawingPainted();
        } else {
            painter.fillPath(shape, colorFromARGB(OrviColour::raisedSurface));
            painter.setPen(QPen(colorFromARGB(OrviColour::outline), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(continuousRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), corner));
        }
        painter.restore();
        paintBadge(painter, in.card);
        if (const auto outline = noteCardLook::outline(in.card, in.selected, in.deleting)) {
            painter.setPen(QPen(outline->colour, outline->width));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(shape);
        }
        if (in.selecting) {
            paintCheck(painter, in.selected);
        }
    }

  private:
    QRectF bar() const {
        return {barInset, height() - barInset - barHeight, width() - 2 * barInset, barHeight};
    }

    double badgeWidth() const {
        switch (noteCardLook::badge(card_->inputs_.card)) {
        case noteCardLook::Badge::none:
            return 0;
        case noteCardLook::Badge::contributors: {
            const std::vector<QRectF> discs = noteCardLook::contributorDiscs(card_->inputs_.card, bar());
            return discs.back().right() - bar().left();
        }
        default:
            return badgeSide;
        }
    }

    void place() {
        const QRectF row = bar();
        const double y = row.center().y();
        double x = row.left() + badgeWidth();
        if (badgeWidth() > 0) {
            x += 6;
        }
        spinner_->move(static_cast<int>(std::lround(row.left() + (badgeSide - 12) / 2)),
                       static_cast<int>(std::lround(y - 6)));
        comments_->resize(comments_->sizeHint());
        comments_->move(static_cast<int>(std::lround(x)),
                        static_cast<int>(std::lround(y - comments_->height() / 2.0)));
        age_->resize(age_->sizeHint());
        age_->move(static_cast<int>(std::lround(row.right() - age_->width())),
                   static_cast<int>(std::lround(y - age_->height() / 2.0)));
    }

    void paintBadge(QPainter& painter, const NoteCard& card) {
        const QRectF row = bar();
        const QRectF disc(row.left(), row.center().y() - badgeSide / 2, badgeSide, badgeSide);
        painter.setPen(Qt::NoPen);
        switch (noteCardLook::badge(card)) {
        case noteCardLook::Badge::failed:
            painter.setBrush(colorFromARGB(OrviColour::error));
            painter.drawEllipse(disc);
            painter.drawPixmap(disc.center() - QPointF(6, 6),
                               iconImage(OrviIcon::refreshCw, Qt::white, QSize(12, 12)));
            return;
        case noteCardLook::Badge::posting:
            painter.setBrush(QColor(0, 0, 0, 153));
            painter.drawEllipse(disc);
            return; // the spinner turns over it
        case noteCardLook::Badge::inProgress:
            painter.setBrush(QColor(0, 0, 0, 153));
            painter.drawEllipse(disc);
            painter.drawPixmap(disc.center() - QPointF(6, 6),
                               iconImage(OrviIcon::pencil, colorFromARGB(OrviColour::accent), QSize(12, 12)));
            return;
        case noteCardLook::Badge::contributors: {
            const QFont font = fontOf(OrviTextStyle::labelSmall, this);
            const std::vector<QRectF> discs = noteCardLook::contributorDiscs(card, row);
            for (size_t i = 0; i < discs.size(); ++i) {
                const QString letters = initials(QString::fromStdString(card.contributors[i]));
                painter.setPen(Qt::NoPen);
                painter.setBrush(colorFromARGB(OrviColour::raisedSurface));
                painter.drawEllipse(discs[i]);
                painter.setPen(QPen(colorFromARGB(OrviColour::onAccent), 1.5));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(discs[i]);
                painter.setPen(colorFromARGB(OrviColour::text));
                painter.setFont(noteCardLook::initialsFont(font, letters));
                painter.drawText(discs[i], Qt::AlignCenter, letters);
            }
            return;
        }
        case noteCardLook::Badge::none:
            return;
        }
    }

    void paintCheck(QPainter& painter, bool selected) {
        const QRectF mark(width() - 8 - 26, 8, 26, 26);
        painter.setPen(Qt::NoPen);
        painter.setBrush(selected ? colorFromARGB(OrviColour::accent) : QColor(0, 0, 0, 115));
        painter.drawEllipse(mark);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
        if (selected) {
            painter.drawPixmap(
                mark.center() - QPointF(7, 7),
                iconImage(OrviIcon::check, colorFromARGB(OrviColour::onAccent), QSize(14, 14)));
        }
    }

    NoteCardView* card_;
    CommentButton* comments_;
    AgeBadge* age_;
    RetrySpinner* spinner_;
};

NoteCardView::NoteCardView(Inputs inputs, Actions actions, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), actions_(std::move(actions)), face_(new Face(this)),
      offset_(0, this, [this] {
          placeFace();
          raiseWhileAside();
          update();
      }) {
    gestures_ = new Gestures(face_, {[this] {
                                         if (actions_.open) {
                                             actions_.open();
                                         }
                                     },
                                     [this] { longPressed(); }, [this](double t) { swipeChanged(t); },
                                     [this](double, double velocity) { swipeEnded(velocity); }});
    setInputs(inputs_);
}

NoteCardView::~NoteCardView() = default;

void NoteCardView::endWork() {
    tasks_.end();
    decoding_.end();
}

void NoteCardView::setInputs(Inputs inputs) {
    inputs_ = std::move(inputs);
    swipe_.column = inputs_.column;
    gestures_->setPanEnabled(!inputs_.selecting && !inputs_.deleting);
    gestures_->setLongPressEnabled(!inputs_.deleting);
    updateAccessibility();
    face_->refresh();
    loadCurrentPicture();
    update();
}

QRectF NoteCardView::restRect() const {
    return QRectF(rect()).marginsRemoved(overhang_);
}

void NoteCardView::resizeEvent(QResizeEvent*) {
    swipe_.width = std::max(1.0, restRect().width());
    placeFace();
}

void NoteCardView::placeFace() {
    face_->setGeometry(restRect().translated(offset_.value(), 0).toAlignedRect());
    const double progress = HistorySwipe::progress(offset_.value(), inputs_.column, swipe_.travel());
    if (offset_.value() == 0) {
        face_->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<ScaleFadeEffect*>(face_->graphicsEffect());
    if (!effect) {
        effect = new ScaleFadeEffect;
        face_->setGraphicsEffect(effect);
    }
    effect->set(1 + std::min(swipeGrowth * progress, swipeGrowth), 1);
    face_->update();
}

void NoteCardView::raiseWhileAside() {
    if (!actions_.raise) {
        return; // a card on its own has nowhere to grow
    }
    const bool aside = offset_.value() != 0 || offset_.target() != 0 || offset_.moving();
    // Room for the face to travel into the other column, and for its shadow.
    const QMarginsF overhang = aside
                                   ? QMarginsF(swipe_.travel() + 2 * shadowBlur, 2 * shadowBlur,
                                               swipe_.travel() + 2 * shadowBlur, 2 * shadowBlur + shadowDrop)
                                   : QMarginsF();
    if (overhang == overhang_) {
        return;
    }
    overhang_ = overhang;
    actions_.raise(overhang); // the grid resizes this card now
    placeFace();
}

void NoteCardView::setOffset(double offset) {
    offset_.set(offset);
    raiseWhileAside();
    placeFace();
    update();
}

void NoteCardView::paintEvent(QPaintEvent*) {
    const double offset = offset_.value();
    if (offset == 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rest = restRect();
    const double progress = HistorySwipe::progress(offset, inputs_.column, swipe_.travel());
    // What the moving face uncovers.
    painter.setOpacity(HistorySwipe::revealAlpha(progress));
    painter.fillPath(continuousRoundedRect(rest, corner), colorFromARGB(OrviColour::raisedSurface));
    const QFont font = fontOf(OrviTextStyle::bodyMedium, this);
    const QString text =
        localized(inputs_.card.note.currentSequence >= 1 ? "note_view_history" : "note_no_history");
    const double textHeight = QFontMetricsF(font).height();
    const double top = rest.center().y() - (28 + 8 + textHeight) / 2;
    painter.drawPixmap(QPointF(rest.center().x() - 14, top),
                       iconImage(OrviIcon::history, colorFromARGB(OrviColour::text), QSize(28, 28)));
    painter.setFont(font);
    painter.setPen(colorFromARGB(OrviColour::text));
    painter.drawText(QRectF(rest.left(), top + 36, rest.width(), textHeight), Qt::AlignCenter, text);
    painter.setOpacity(1);
    const QImage& shadow = shadowFor(rest.size().toSize());
    const double pad = 2 * shadowBlur;
    painter.drawImage(QPointF(rest.left() + offset - pad, rest.top() + shadowDrop - pad), shadow);
}

void NoteCardView::updateAccessibility() {
    accessibility::setIdentifier(
        face_, QString::fromStdString("conversation.note." + inputs_.card.note.noteId.rawValue));
    accessibility::setLabel(face_, noteCardLook::accessibilityDescription(inputs_.card, inputs_.nowMillis));
    accessibility::setValue(face_, noteCardLook::accessibilityState(inputs_.card));
    accessibility::setSelected(face_, inputs_.selected);
    accessibility::setActions(face_, {{QAccessibleActionInterface::pressAction(),
                                       [this] {
                                           if (actions_.open) {
                                               actions_.open();
                                           }
                                       }},
                                      {localized("note_action_choose_to_delete"),
                                       [this] {
                                           if (actions_.choose) {
                                               actions_.choose();
                                           }
                                       }},
                                      {localized("note_view_history"), [this] { viewHistoryAction(); }}});
}

void NoteCardView::longPressed() {
    if (!inputs_.deleting && actions_.choose) {
        actions_.choose();
    }
}

void NoteCardView::viewHistoryAction() {
    if (inputs_.card.note.currentSequence >= 1 && !inputs_.selecting && actions_.history) {
        actions_.history(std::nullopt);
    }
}

std::optional<QImage> NoteCardView::shownPicture() const {
    if (offset_.value() != 0) {
        for (int64_t position = shownPosition(); position >= 1; --position) {
            if (const auto found = decoded_.find(position); found != decoded_.end()) {
                return found->second;
            }
        }
    }
    return currentImage_;
}

int64_t NoteCardView::shownPosition() const {
    const size_t earlier = loadedEarlier_ ? loadedEarlier_->size() : inputs_.card.earlier.size();
    return NoteCardSwipe::position(HistorySwipe::progress(offset_.value(), inputs_.column, swipe_.travel()),
                                   earlier);
}

void NoteCardView::loadCurrentPicture() {
    const std::optional<QString> key = noteCardLook::decodeKey(inputs_.card);
    if (key == decodeKey_ && (key || !currentImage_)) {
        return;
    }
    decodeKey_ = key;
    if (!restartPictureTask()) {
        currentImage_.reset();
        face_->update();
    }
}

bool NoteCardView::restartPictureTask() {
    decoding_.cancelAll();
    const std::optional<std::filesystem::path> file = noteCardLook::pictureFile(inputs_.card);
    if (!file || !decodeKey_) {
        return false;
    }
    decoding_.start(decodeCurrent(*file, noteCardLook::pictureVersion(inputs_.card), *decodeKey_));
    return true;
}

void NoteCardView::fitCurrentPicture() {
    if (!currentImage_ || !face_->testAttribute(Qt::WA_Resized)) {
        return;
    }
    const QSizeF size = face_->size();
    const qreal scale = face_->devicePixelRatioF();
    if (CardPicture::isLaidOutFor(*currentImage_, size, scale)) {
        return;
    }
    if (CardPicture::isLaidOut(*currentImage_)) {
        // Laid out for another size: laid out again from the picture itself, shown meanwhile as it is.
        restartPictureTask();
        return;
    }
    currentImage_ = CardPicture::laidOut(*currentImage_, size, scale);
}

QCoro::Task<> NoteCardView::decodeCurrent(std::filesystem::path file, std::optional<std::string> version,
                                          QString key) {
    const CancellationToken token = decoding_.token();
    auto answer = co_await DecodedDrawingImages::shared().image(std::move(file), std::move(version),
                                                                targetWidth, targetHeight, token);
    if (token.isCancelled() || !answer.image || decodeKey_ != key) {
        co_return;
    }
    QImage image = imageOf(std::move(answer.image));
    if (answer.cached || UIEnvironment::shared().reduceMotion() || !currentImage_) {
        fading_.reset();
        fadingFrom_.reset();
        fade_ = 1;
    }
    if (!answer.cached && !UIEnvironment::shared().reduceMotion()) {
        // The new picture fades in over what the card showed.
        fadingFrom_ = currentImage_;
        fade_ = 0;
        NoteCardView* card = this;
        fading_ = playAnimation(Animation::easeOut(0.15), 0, card, [card](double f) {
            card->fade_ = f;
            card->face_->update();
        });
    }
    currentImage_ = std::move(image);
    fitCurrentPicture();
    face_->update();
}

void NoteCardView::swipeChanged(double translation) {
    const EntityID<NoteKind>& noteId = inputs_.card.note.noteId;
    if (!actions_.swiping || actions_.swiping() != noteId) {
        if (actions_.setSwiping) {
            actions_.setSwiping(noteId);
        }
        swipe_.passed = false;
        tasks_.start(prepareEarlierPictures());
    }
    const bool crossed = swipe_.follow(translation);
    setOffset(swipe_.offset);
    if (crossed && inputs_.card.note.currentSequence >= 1) {
        Haptics::current().play(Haptics::Kind::selection);
    }
}

void NoteCardView::swipeEnded(double velocity) {
    swipe_.offset = offset_.value();
    const double progress = swipe_.progress();
    if (swipe_.opens(velocity, inputs_.card.note.currentSequence)) {
        withAnimation(
            Animation::easeOut(0.14), [&] { offset_.set(swipe_.openedOffset()); }, this,
            [this, progress] { tasks_.start(openHistory(progress)); });
        return;
    }
    const EntityID<NoteKind> noteId = inputs_.card.note.noteId;
    withAnimation(
        Animation::spring(0.35, 0.85), [&] { offset_.set(0); }, this,
        [this, noteId] {
            if (actions_.swiping && actions_.swiping() == noteId && actions_.setSwiping) {
                actions_.setSwiping(std::nullopt);
            }
        });
}

QCoro::Task<> NoteCardView::prepareEarlierPictures() {
    if (!actions_.loadEarlier) {
        co_return;
    }
    auto load = actions_.loadEarlier;
    EntityID<NoteKind> noteId = inputs_.card.note.noteId;
    std::vector<EarlierPicture> pictures = co_await load(std::move(noteId));
    loadedEarlier_ = pictures;
    for (size_t k = 1; k <= pictures.size(); ++k) {
        const auto position = static_cast<int64_t>(k);
        if (decoded_.contains(position)) {
            continue;
        }
        const QSizeF size = NoteCardSwipe::decodeSize(swipe_.width);
        std::filesystem::path file = pictures[k - 1].picture;
        std::optional<std::string> noVersion;
        auto answer = co_await DecodedDrawingImages::shared().image(
            std::move(file), std::move(noVersion), size.width(), size.height(), tasks_.token());
        if (answer.image) {
            decoded_.emplace(position, imageOf(std::move(answer.image)));
            face_->update();
        }
    }
}

QCoro::Task<> NoteCardView::openHistory(double progress) {
    std::vector<EarlierPicture> pictures;
    if (loadedEarlier_) {
        pictures = *loadedEarlier_;
    } else if (actions_.loadEarlier) {
        auto load = actions_.loadEarlier;
        EntityID<NoteKind> noteId = inputs_.card.note.noteId;
        pictures = co_await load(std::move(noteId));
        loadedEarlier_ = pictures;
    }
    const std::optional<std::string> revision =
        NoteCardSwipe::revisionAt(progress, pictures, inputs_.card.note.currentRevisionId);
    if (actions_.history) {
        actions_.history(revision);
    }
    withoutAnimation([&] { setOffset(0); });
    if (actions_.setSwiping) {
        actions_.setSwiping(std::nullopt);
    }
}

} // namespace orvi
