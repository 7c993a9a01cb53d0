#include "Orvi/Home/HomeTileView.h"

#include "Orvi/DesignSystem/AgeText.h"
#include "Orvi/DesignSystem/CentredPicture.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Media/DecodedDrawingImages.h"
#include "Orvi/Media/DecodedImage.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/Haptics.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace orvi {

namespace {

constexpr double corner = 16;

void shadowedText(QPainter& painter, const QRectF& rect, int flags, const QString& text,
                  const QColor& colour) {
    painter.setPen(QColor(0, 0, 0, 128));
    painter.drawText(rect.translated(0, 1), flags, text);
    painter.setPen(colour);
    painter.drawText(rect, flags, text);
}

} // namespace

HomeTileView::HomeTileView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Reached by Tab; a click leaves the focus with the pages, which take the arrows.
    setFocusPolicy(Qt::TabFocus);
}

HomeTileView::~HomeTileView() = default;

void HomeTileView::setTile(HomeTile tile, int64_t nowMillis, bool pinned, bool showPin, double opacity) {
    const bool same =
        tile == tile_ && nowMillis == now_ && pinned == pinned_ && showPin == showPin_ && opacity == opacity_;
    tile_ = std::move(tile);
    now_ = nowMillis;
    pinned_ = pinned;
    showPin_ = showPin;
    opacity_ = opacity;
    if (same) {
        return;
    }
    accessibility::setIdentifier(this, QString::fromStdString("home.tile." + tile_.id()));
    updateAccessibility();
    loadPicture();
    look_ = {};
    redraw();
}

void HomeTileView::redraw() {
    update();
    Q_EMIT lookChanged();
}

void HomeTileView::setActions(Actions actions) {
    actions_ = std::move(actions);
    updateAccessibility();
}

void HomeTileView::setMenu(std::vector<accessibility::NamedAction> menu) {
    actions_.menu = std::move(menu);
    updateAccessibility();
}

std::optional<QString> HomeTileView::pictureKey(const HomeTile& tile) {
    if (!tile.picture) {
        return std::nullopt;
    }
    const auto path = QString::fromStdString(tile.picture->string());
    if (tile.pending) {
        return path + "|pending:" + QString::fromStdString(tile.pending->noteId) + ":" +
               QString::number(tile.pending->updatedAt);
    }
    if (tile.latest) {
        return path + "|" + QString::fromStdString(previewKey(*tile.latest));
    }
    return path + "|" + path;
}

void HomeTileView::loadPicture() {
    const auto key = pictureKey(tile_);
    if (key == loadedKey_) {
        return;
    }
    loadedKey_ = key;
    loading_.cancelAll();
    if (!key) {
        picture_.reset();
        look_ = {};
        return;
    }
    if (!loading_.alive()) {
        // The tile's work has ended: a fresh token would let a load hold it.
        return;
    }
    // An earlier picture stays until the new one has loaded.
    loading_.start(showPicture(*tile_.picture, key->toStdString(), loading_.token()));
}

QCoro::Task<> HomeTileView::showPicture(std::filesystem::path file, std::string version,
                                        CancellationToken token) {
    auto answer = co_await DecodedDrawingImages::shared().image(std::move(file), std::move(version),
                                                                targetWidth, targetHeight, token);
    if (token.isCancelled() || !answer.image) {
        co_return;
    }
    QImage image = imageOf(std::move(answer.image));
    bordered_ = hasTransparentPixels(image);
    picture_ = std::move(image);
    look_ = {};
    redraw();
}

std::optional<std::string> HomeTileView::latestNoteId(const HomeTile& tile) {
    if (tile.pending) {
        return canonicalUUIDString(tile.pending->noteId);
    }
    if (tile.latest) {
        return canonicalUUIDString(tile.latest->noteId.rawValue);
    }
    return std::nullopt;
}

std::optional<StreakBadge> HomeTileView::streakBadge() const {
    const auto& conversation = tile_.conversation;
    if (conversation.inaccessible || !conversation.streak) {
        return std::nullopt;
    }
    const auto sprout = conversation.streak->sprout(now_);
    if (!sprout) {
        return std::nullopt;
    }
    const auto* active = conversation.streak->active();
    return StreakBadge{active ? active->days : conversation.streak->lapsed()->days, *sprout};
}

std::optional<QString> HomeTileView::subtitle() const {
    if (tile_.conversation.inaccessible) {
        return localized("home_no_longer_available");
    }
    if (tile_.pending) {
        return ageText(tile_.pending->updatedAt, now_);
    }
    if (tile_.latest) {
        return ageText(tile_.latest->updatedAt, now_);
    }
    return std::nullopt;
}

QString HomeTileView::accessibleLabel() const {
    QStringList parts{QString::fromStdString(tile_.title)};
    if (tile_.isPartner) {
        parts << localized("home_partner_badge");
    }
    if (pinned_) {
        parts << localized("home_pinned");
    }
    if (tile_.drawingName) {
        parts << localizedFormat("home_drawing_now",
                                 {isolatedName(QString::fromStdString(*tile_.drawingName))});
    }
    if (const auto badge = streakBadge()) {
        QString streak =
            localizedFormat("streak_days", {QLocale().toString(static_cast<qlonglong>(badge->days))});
        const auto* active = tile_.conversation.streak->active();
        if (badge->sprout == Sprout::lapsed) {
            streak += ", " + localized("streak_repair_action");
        } else if (active && active->yourTurn) {
            streak += ", " + localized("streak_your_turn");
        }
        parts << streak;
    }
    if (const auto text = subtitle()) {
        parts << *text;
    }
    if (tile_.commentHint) {
        parts << localized("comments_new_indicator");
    }
    return parts.join(", ");
}

void HomeTileView::updateAccessibility() {
    accessibility::setLabel(this, accessibleLabel());
    std::vector<accessibility::NamedAction> actions{
        {localized("home_new_note_action"), [this] { startNewNote(); }},
        {localized("home_continue_action"), [this] { continueLatest(1, true); }},
    };
    if (const auto badge = streakBadge(); badge && badge->sprout == Sprout::lapsed && actions_.repairStreak) {
        actions.emplace_back(localized("streak_repair_action"), actions_.repairStreak);
    }
    for (const auto& entry : actions_.menu) {
        actions.push_back(entry);
    }
    accessibility::setActions(this, std::move(actions));
}

QRectF HomeTileView::windowFrame() const {
    return QRectF(mapTo(window(), QPoint(0, 0)), QSizeF(size()));
}

double HomeTileView::dampedOffset(double translation) {
    const double distance = std::abs(translation);
    if (distance <= activation) {
        return translation;
    }
    const double damped = std::min(activation + (distance - activation) * 0.35, travel);
    return std::copysign(damped, translation);
}

void HomeTileView::swipe(double translation) {
    if (offset_ == 0 && translation < 0) {
        newNoteSource_ = windowFrame();
    }
    offset_ = dampedOffset(translation);
    publishPreview();
    redraw();
}

void HomeTileView::endSwipe(double translation) {
    const bool continues = translation >= activation;
    if (continues && !tile_.conversation.inaccessible && actions_.continueDrawing) {
        if (const auto noteId = latestNoteId(tile_)) {
            actions_.continueDrawing(*noteId, picture_, windowFrame().translated(0, offset_), 0, false);
        }
    }
    offset_ = 0;
    publishPreview();
    redraw();
    QPointer<HomeTileView> self(this);
    if (translation <= -activation) {
        QTimer::singleShot(0, this, [self] { self->startNewNote(); });
    } else if (continues) {
        QTimer::singleShot(0, this, [self] { self->continueLatest(1, true); });
    }
}

void HomeTileView::publishPreview() {
    if (!actions_.swipePreview) {
        return;
    }
    if (offset_ == 0) {
        actions_.swipePreview(std::nullopt);
        return;
    }
    actions_.swipePreview(HomeSwipePreview{tile_.id(), look(size()), windowFrame(), offset_});
}

QPixmap HomeTileView::look(QSize size) const {
    QPixmap look(size * devicePixelRatioF());
    look.setDevicePixelRatio(devicePixelRatioF());
    look.fill(Qt::transparent);
    QPainter painter(&look);
    paintTile(painter, QSizeF(size), offset_, 1);
    return look;
}

void HomeTileView::tap() {
    const auto id = canonicalUUIDString(tile_.id());
    if (!id || !actions_.open) {
        return;
    }
    actions_.open(Route::Conversation{EntityID<ConversationKind>(*id), tile_.title});
}

void HomeTileView::continueLatest(int step, bool opens) {
    const auto noteId = latestNoteId(tile_);
    if (tile_.conversation.inaccessible || !noteId) {
        return;
    }
    if (actions_.continueDrawing) {
        actions_.continueDrawing(*noteId, picture_, windowFrame(), step, opens);
    } else if (actions_.open) {
        actions_.open(Route::Note{EntityID<NoteKind>(*noteId)});
    }
}

void HomeTileView::startNewNote() {
    const auto id = canonicalUUIDString(tile_.id());
    if (tile_.conversation.inaccessible || !id) {
        return;
    }
    const auto source = newNoteSource_.isEmpty() ? windowFrame() : newNoteSource_;
    newNoteSource_ = {};
    if (actions_.createNewNote) {
        actions_.createNewNote(*id, picture_, source);
    } else if (actions_.open) {
        actions_.open(Route::Draft{EntityID<ConversationKind>(*id), std::nullopt});
    }
}

QPointF HomeTileView::windowPosition(const QMouseEvent& event) const {
    return mapTo(window(), event.position());
}

void HomeTileView::mousePressEvent(QMouseEvent* event) {
    // Only the main button is the finger: a right-click opens the tile's menu instead.
    if (event->button() != Qt::LeftButton) {
        return;
    }
    drag_ = Drag::pending;
    pressAt_ = windowPosition(*event);
    if (actions_.hold) {
        AnimationClock::current().after(holdMillis, this, [this, press = ++press_] { lift(press); });
    }
}

void HomeTileView::lift(int press) {
    if (press != press_ || drag_ != Drag::pending) {
        return;
    }
    drag_ = Drag::held;
    holdMoved_ = false;
    Haptics::current().play(Haptics::Kind::mediumImpact);
    actions_.hold(HoldPhase{HoldPhase::Lifted{}});
}

void HomeTileView::mouseMoveEvent(QMouseEvent* event) {
    const auto moved = windowPosition(*event) - pressAt_;
    if (drag_ == Drag::held) {
        holdMoved_ = holdMoved_ || std::hypot(moved.x(), moved.y()) > slop;
        actions_.hold(HoldPhase{HoldPhase::Moved{QSizeF(moved.x(), moved.y()), windowPosition(*event).x()}});
        return;
    }
    if (drag_ == Drag::pending && std::hypot(moved.x(), moved.y()) > slop) {
        drag_ = std::abs(moved.x()) < std::abs(moved.y()) ? Drag::vertical : Drag::horizontal;
    }
    if (drag_ == Drag::vertical) {
        swipe(moved.y());
    } else if (drag_ == Drag::horizontal && actions_.horizontalDrag) {
        actions_.horizontalDrag(moved.x(), false);
    }
}

void HomeTileView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const auto moved = windowPosition(*event) - pressAt_;
    const auto drag = std::exchange(drag_, Drag::none);
    if (drag == Drag::pending) {
        tap();
    } else if (drag == Drag::vertical) {
        endSwipe(moved.y());
    } else if (drag == Drag::horizontal && actions_.horizontalDrag) {
        actions_.horizontalDrag(moved.x(), true);
    } else if (drag == Drag::held) {
        actions_.hold(holdMoved_ ? HoldPhase{HoldPhase::Dropped{QSizeF(moved.x(), moved.y())}}
                                 : HoldPhase{HoldPhase::Held{}});
    }
}

HomeTileView::LiveMark HomeTileView::liveMark(double width) const {
    if (!tile_.drawingName) {
        return {};
    }
    const auto text =
        localizedFormat("home_drawing_now", {isolatedName(QString::fromStdString(*tile_.drawingName))});
    const QFontMetricsF metrics(fontOf(OrviTextStyle::labelSmall));
    const double height = std::max(8.0, metrics.height()) + 8;
    // The capsule's dot and padding: 8 + 8 + 6 before the words, 8 after.
    const auto capsule = [&](double words) { return words + 30; };
    // What stands at the top left: the streak badge, or the pin while pins show.
    double left = 10;
    double rowHeight = height;
    if (!showPin_) {
        if (const auto badge = streakBadge()) {
            const QRectF frame = badge->frame(QPointF(10, 10));
            left = frame.right() + 6;
            rowHeight = std::max(rowHeight, frame.height());
        }
    } else if (pinned_) {
        left = 10 + 26 + 6;
        rowHeight = std::max(rowHeight, 26.0);
    }
    const double right = width - (tile_.isPartner ? 44 : 10);
    const double needed = capsule(metrics.horizontalAdvance(text));
    if (needed <= right - left) {
        return {text, QRectF(right - needed, 10, needed, height)};
    }
    // Too long for the top row: a place of its own under it, on two lines where one is too short, cut
    // only where even two are.
    const double room = std::max(1.0, width - 20 - capsule(0));
    const QRectF lines =
        metrics.boundingRect(QRectF(0, 0, room, 2 * metrics.lineSpacing()), Qt::TextWordWrap, text);
    const bool fits = lines.width() <= room && lines.height() <= 2 * metrics.lineSpacing() + 0.5;
    const QString shown = fits ? text : metrics.elidedText(text, Qt::ElideRight, room);
    const double words = fits ? lines.width() : metrics.horizontalAdvance(shown);
    const double tall = fits ? std::max(height, lines.height() + 8) : height;
    return {shown, QRectF(10, 10 + rowHeight + 6, capsule(words), tall)};
}

void HomeTileView::keyPressEvent(QKeyEvent* event) {
    const bool press =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (!press || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    tap();
}

void HomeTileView::paintEvent(QPaintEvent*) {
    // While swiped, the screen draws the tile's copy above everything instead.
    if ((offset_ != 0 && actions_.swipePreview) || opacity_ == 0) {
        return;
    }
    QPainter painter(this);
    if (offset_ != 0) {
        paintTile(painter, QSizeF(size()), offset_, opacity_);
    } else {
        // At rest the tile is drawn once and then copied, so pages that move or show through a
        // moving tile cost a copy per tile.
        const bool contrast = UIEnvironment::shared().increasedContrast();
        if (look_.isNull() || look_.deviceIndependentSize() != QSizeF(size()) || lookContrast_ != contrast) {
            look_ = look(size());
            lookContrast_ = contrast;
        }
        painter.setOpacity(opacity_);
        painter.drawPixmap(0, 0, look_);
    }
    if (picture_) {
        Q_EMIT drawingPainted();
    }
}

void HomeTileView::paintTile(QPainter& painter, QSizeF size, double swipeOffset, double opacity) const {
    const QRectF bounds(QPointF(0, 0), size);
    const auto& conversation = tile_.conversation;
    const bool narrow = size.width() < narrowWidth;
    const bool contrast = UIEnvironment::shared().increasedContrast();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    painter.setOpacity((conversation.inaccessible ? 0.45 : 1.0) * opacity);
    QPainterPath clip;
    clip.addRoundedRect(bounds, corner, corner);
    painter.setClipPath(clip);
    if (!(bordered_ && picture_)) {
        painter.fillRect(bounds, QColor::fromRgba(OrviColour::surface));
    }

    if (picture_) {
        painter.drawImage(centredPicture(picture_->size(), bounds,
                                         bordered_ ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding),
                          *picture_);
    } else if (!tile_.pending && !tile_.latest) {
        const double side = 0.45 * std::min(bounds.height() - 40, bounds.width());
        const double textHeight = QFontMetricsF(fontOf(OrviTextStyle::bodyLarge)).height();
        const double top = (bounds.height() - 40 - side - 4 - textHeight) / 2;
        if (const auto mascot = mascotImage(OrviMascot::writing, ResourceBundle::main())) {
            painter.drawImage(QRectF(bounds.center().x() - side / 2, top, side, side), *mascot);
        }
        painter.setFont(fontOf(OrviTextStyle::bodyLarge));
        painter.setPen(QColor::fromRgba(OrviColour::muted));
        painter.drawText(QRectF(0, top + side + 4, bounds.width(), textHeight), Qt::AlignCenter,
                         localized("home_no_notes"));
    }

    QLinearGradient shade(0, bounds.height() - 88, 0, bounds.height());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, contrast ? 204 : 140));
    painter.fillRect(QRectF(0, bounds.height() - 88, bounds.width(), 88), shade);

    if (tile_.commentHint && !narrow) {
        const auto& hint = *tile_.commentHint;
        const auto text = hint.authorName
                              ? localizedFormat("comments_home_snippet",
                                                {isolatedName(QString::fromStdString(*hint.authorName)),
                                                 QString::fromStdString(hint.preview)})
                              : QString::fromStdString(hint.preview);
        painter.setFont(fontOf(OrviTextStyle::bodyMedium));
        auto colour = QColor::fromRgba(OrviColour::text);
        colour.setAlphaF(0.9f);
        const QFontMetricsF metrics(painter.font());
        shadowedText(
            painter,
            QRectF(16, bounds.height() - 48 - metrics.height(), bounds.width() - 32, metrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight, bounds.width() - 32),
            colour);
    }

    // The title row: the title, the comment dot when narrow, and the age at the trailing end.
    const QFont titleFont = fontOf(OrviTextStyle::titleLarge);
    const QFont ageFont = fontOf(OrviTextStyle::labelLarge);
    const double rowBottom = bounds.height() - 14;
    // A subtitle longer than the row, such as that of a conversation out of reach on a narrow
    // tile, is cut at its end rather than running out of the tile at its start.
    const QFontMetricsF ageMetrics(ageFont);
    auto age = subtitle();
    double ageWidth = 0;
    if (age) {
        age = ageMetrics.elidedText(*age, Qt::ElideRight, std::max(0.0, bounds.width() - 32));
        painter.setFont(ageFont);
        ageWidth = ageMetrics.horizontalAdvance(*age);
        auto colour = QColor::fromRgba(OrviColour::text);
        colour.setAlphaF(contrast ? 1.0f : 0.85f);
        const double height = ageMetrics.height();
        shadowedText(painter, QRectF(bounds.width() - 16 - ageWidth, rowBottom - height, ageWidth, height),
                     Qt::AlignRight | Qt::AlignBottom, *age, colour);
    }
    const QFontMetricsF titleMetrics(titleFont);
    const double dotRoom = tile_.commentHint && narrow ? 16 : 0;
    const double titleRoom = std::max(0.0, bounds.width() - 32 - ageWidth - (age ? 8 : 0) - dotRoom);
    const auto title =
        titleMetrics.elidedText(QString::fromStdString(tile_.title), Qt::ElideRight, titleRoom);
    painter.setFont(titleFont);
    const QRectF titleRect(16, rowBottom - titleMetrics.height(), titleMetrics.horizontalAdvance(title),
                           titleMetrics.height());
    shadowedText(painter, titleRect, Qt::AlignLeft | Qt::AlignBottom, title,
                 QColor::fromRgba(OrviColour::text));
    if (dotRoom > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(OrviColour::heart));
        painter.drawEllipse(QRectF(titleRect.right() + 6, titleRect.center().y() - 5, 10, 10));
    }

    if (tile_.isPartner) {
        painter.drawPixmap(
            QRectF(bounds.width() - 36, 12, 24, 24),
            iconImage(OrviIcon::heartFilled, QColor::fromRgba(OrviColour::heart), QSize(48, 48)),
            QRectF(0, 0, 48, 48));
    }
    if (const LiveMark mark = liveMark(bounds.width()); !mark.text.isEmpty()) {
        const QFont markFont = fontOf(OrviTextStyle::labelSmall);
        const double height = mark.frame.height();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 140));
        const double corner = std::min(height, 24.0) / 2;
        painter.drawRoundedRect(mark.frame, corner, corner);
        painter.setBrush(QColor::fromRgba(OrviColour::accent));
        painter.drawEllipse(QRectF(mark.frame.left() + 8, mark.frame.center().y() - 4, 8, 8));
        painter.setFont(markFont);
        painter.setPen(Qt::white);
        painter.drawText(mark.frame.adjusted(22, 0, -8, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, mark.text);
    }
    if (!showPin_) {
        if (const auto badge = streakBadge()) {
            badge->paint(painter, QPointF(10, 10));
        }
    } else if (pinned_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 89));
        painter.drawEllipse(QRectF(10, 10, 26, 26));
        painter.drawPixmap(QRectF(15, 15, 16, 16),
                           iconImage(OrviIcon::pin, QColor::fromRgba(OrviColour::text), QSize(32, 32)),
                           QRectF(0, 0, 32, 32));
    }

    // The swipe hint fades in over the first 64 points.
    std::optional<QString> hint;
    if (swipeOffset < 0 && !conversation.inaccessible) {
        hint = localized("home_swipe_new_note");
    } else if (swipeOffset > 0 && !conversation.inaccessible && latestNoteId(tile_)) {
        hint = localized("home_swipe_continue");
    }
    if (hint) {
        const QFont hintFont = fontOf(OrviTextStyle::labelLarge);
        const QFontMetricsF metrics(hintFont);
        const double width = metrics.horizontalAdvance(*hint) + 28;
        const double height = metrics.height() + 16;
        const double top = swipeOffset < 0 ? bounds.height() - 16 - height : 16;
        const QRectF capsule(bounds.center().x() - width / 2, top, width, height);
        painter.setOpacity(painter.opacity() * std::min(1.0, std::abs(swipeOffset) / activation));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(OrviColour::accent));
        painter.drawRoundedRect(capsule, height / 2, height / 2);
        painter.setFont(hintFont);
        painter.setPen(QColor::fromRgba(OrviColour::background));
        painter.drawText(capsule, Qt::AlignCenter, *hint);
    }
}

} // namespace orvi
