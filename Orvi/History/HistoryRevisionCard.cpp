#include "Orvi/History/HistoryRevisionCard.h"

#include "Orvi/DesignSystem/CentredPicture.h"
#include "Orvi/DesignSystem/ContactAvatar.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/SurfaceImage.h"
#include "Orvi/Media/DecodedDrawingImages.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

#include <cmath>

namespace orvi {

namespace {

const QColor accent(0xA6, 0xD9, 0x6A);
const QColor background(0x0D, 0x10, 0x0E);
const QColor ring(0x2A, 0x31, 0x2B);
const QColor pictureSpinnerTint(0x73, 0x9A, 0x54);
constexpr double cornerRadius = 20;

// The round play button: the play glyph, or a spinner while its card's replay loads.
class PlayButton : public QAbstractButton {
  public:
    explicit PlayButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(44, 44);
        setCursor(Qt::PointingHandCursor);
    }
    void setLoading(bool loading) {
        loading_ = loading;
        spinner_.setRunning(loading_ && isVisible());
        update();
    }

  protected:
    void showEvent(QShowEvent*) override { spinner_.setRunning(loading_); }
    void hideEvent(QHideEvent*) override { spinner_.setRunning(false); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ring, 1));
        painter.setBrush(background);
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        if (loading_) {
            paintSpinnerArc(painter, QRectF(rect()).center(), 9, 3, accent, spinner_.angle());
        } else {
            painter.drawPixmap(11, 11, iconImage(OrviIcon::play, accent, {22, 22}));
        }
    }

  private:
    bool loading_ = false;
    SpinnerTurn spinner_{this};
};

constexpr int participantSize = 28;
constexpr double participantRing = 2;

// The white ring over a participant's avatar, centred on the avatar's edge.
class ParticipantRing : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, participantRing));
        painter.setBrush(Qt::NoBrush);
        const double half = participantRing / 2;
        painter.drawEllipse(QRectF(half, half, participantSize, participantSize));
    }
};

// A participant's avatar with its ring, which reaches half its width beyond the avatar.
QWidget* participantAvatar(const QString& name, QWidget* parent) {
    const int reach = static_cast<int>(participantRing / 2);
    auto* holder = new QWidget(parent);
    holder->setFixedSize(participantSize + 2 * reach, participantSize + 2 * reach);
    auto* avatar = new ContactAvatar(name, participantSize, holder);
    avatar->setGeometry(reach, reach, participantSize, participantSize);
    auto* ring = new ParticipantRing(holder);
    ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    ring->setGeometry(holder->rect());
    return holder;
}

} // namespace

HistoryRevisionCard::HistoryRevisionCard(RevisionEntry entry, Actions actions, FrameClock& clock,
                                         QWidget* parent)
    : QWidget(parent), entry_(std::move(entry)), actions_(std::move(actions)), clock_(clock),
      play_(new PlayButton(this)), participants_(new QWidget(this)) {
    connect(play_, &QAbstractButton::clicked, this, [this] {
        if (actions_.play) {
            actions_.play();
        }
    });
    participants_->setObjectName("history.participants");
    auto* row = new QHBoxLayout(participants_);
    row->setContentsMargins(0, 0, 0, 0);
    // The avatars overlap by 8 points; their rings reach beyond them.
    row->setSpacing(-8 - static_cast<int>(participantRing));
    participants_->hide();
    loadPicture();
}

void HistoryRevisionCard::present(const RevisionEntry& entry, const HistoryCardLook& look,
                                  const std::optional<HistoryReplay>& replay) {
    const bool participantsChanged = entry.participants != entry_.participants;
    const bool pictureChanged = entry.picture != entry_.picture;
    entry_ = entry;
    look_ = look;
    if (pictureChanged) {
        loadPicture();
    }
    if (participantsChanged || (entry_.participants && participants_->layout()->count() == 0)) {
        while (auto* item = participants_->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        QStringList names;
        for (const auto& person : entry_.participants.value_or(std::vector<HistoryParticipant>{})) {
            const QString name = QString::fromStdString(person.displayName);
            names << isolatedName(name);
            if (names.size() <= 4) {
                participants_->layout()->addWidget(participantAvatar(name, participants_));
            }
        }
        participants_->setVisible(entry_.participants.has_value());
        accessibility::setLabel(participants_, localizedFormat("history_drawn_by", {names.join(", ")}));
    }
    // A new payload is a new replay; the same one keeps playing.
    const bool shows = look_.replayRevision && replay;
    if (shows && (!replay_ || replay_->replay().playID != replay->playID)) {
        delete replay_;
        replay_ = new HistoryReplayCard(*replay, actions_.replayFinished, clock_, this);
        replay_->show();
        play_->raise();
        participants_->raise();
    } else if (!shows && replay_) {
        delete replay_;
    }
    auto* button = static_cast<PlayButton*>(play_);
    button->setLoading(look_.replayLoading && look_.replayRevision);
    button->setEnabled(!look_.replayLoading);
    button->setObjectName("history.play." + QString::number(look_.index));
    accessibility::setLabel(
        button,
        localized(look_.replayFailed && look_.replayRevision ? "history_replay_retry" : "history_play"));
    setVisible(true);
    placeChildren();
    describe();
    spinWhileWaiting();
    update();
}

QRectF HistoryRevisionCard::cardRect() const {
    const double offered = std::min<double>(width(), look_.maxWidth);
    double cardWidth = std::min(offered, height() * 0.75);
    double cardHeight = cardWidth / 0.75;
    double scale = (look_.focused ? look_.entrance : 1) * (1 - 0.14 * phase_);
    cardWidth *= scale;
    cardHeight *= scale;
    const double y = look_.index == 0 ? look_.pull * 0.5 : 0;
    return {(width() - cardWidth) / 2, (height() - cardHeight) / 2 + y, cardWidth, cardHeight};
}

void HistoryRevisionCard::placeChildren() {
    const QRectF card = cardRect();
    if (replay_) {
        replay_->setGeometry(card.toAlignedRect());
    }
    play_->move(static_cast<int>(card.right() - 8 - play_->width()),
                static_cast<int>(card.bottom() - 8 - play_->height()));
    participants_->adjustSize();
    participants_->move(static_cast<int>(card.left() + 10),
                        static_cast<int>(card.bottom() - 10 - participants_->height()));
    play_->setVisible(!hidden());
    participants_->setVisible(!hidden() && entry_.participants.has_value());
    if (replay_) {
        replay_->setVisible(!hidden());
    }
    const QRectF global(mapToGlobal(card.topLeft()), card.size());
    if (global != reportedFrame_ && actions_.frame) {
        reportedFrame_ = global;
        actions_.frame(global);
    }
}

void HistoryRevisionCard::describe() {
    const QString date = QString::fromStdString(
        NoteHistoryModel::dateText(entry_.revision.createdAt, QLocale().name().toStdString(),
                                   QTimeZone::systemTimeZoneId().toStdString()));
    const QString name = QString::fromStdString(entry_.authorName.value_or(std::string()));
    const QString author = entry_.isMine    ? localized("common_you")
                           : name.isEmpty() ? name
                                            : isolatedName(name);
    accessibility::setLabel(this, author.isEmpty()
                                      ? localizedFormat("history_revision_from", {date})
                                      : localizedFormat("history_revision_from_by", {date, author}));
    const bool focused = look_.index == look_.focusedIndex;
    accessibility::setValue(this, localized(!focused ? "unfocused" : look_.index == 0 ? "newest" : "older"));
    setObjectName("history.revision." + QString::number(look_.index));
    std::vector<accessibility::NamedAction> actions;
    if (look_.index < look_.count - 1) {
        actions.emplace_back(localized("history_older"), actions_.older);
    }
    if (look_.index >= 1) {
        actions.emplace_back(localized("history_newer"), actions_.newer);
    }
    if (look_.index == 0) {
        actions.emplace_back(localized("history_edit"), actions_.edit);
    }
    accessibility::setActions(this, std::move(actions));
}

void HistoryRevisionCard::loadPicture() {
    loading_.cancelAll();
    image_ = {};
    loadedFor_ = entry_.picture;
    if (!entry_.picture) {
        update();
        return;
    }
    loading_.start(showPicture(*entry_.picture, loading_.token()));
}

QCoro::Task<> HistoryRevisionCard::showPicture(std::filesystem::path file, CancellationToken token) {
    auto answer = co_await DecodedDrawingImages::shared().image(file, std::nullopt, 1200, 1600, token);
    if (token.isCancelled() || loadedFor_ != file || !answer.image) {
        co_return;
    }
    image_ = surfaceImage(*answer.image);
    spinWhileWaiting();
    update();
}

bool HistoryRevisionCard::hidden() const {
    return look_.index == 0 && (look_.pull > 0 || look_.returning) && look_.hasOpeningImage;
}

void HistoryRevisionCard::spinWhileWaiting() {
    pictureSpinner_.setRunning(isVisible() && !hidden() && image_.isNull() && !entry_.pictureMissing);
}

void HistoryRevisionCard::setPhase(double phase) {
    if (phase == phase_) {
        return;
    }
    phase_ = phase;
    placeChildren();
    update();
}

void HistoryRevisionCard::showEvent(QShowEvent*) {
    spinWhileWaiting();
}

void HistoryRevisionCard::hideEvent(QHideEvent*) {
    spinWhileWaiting();
}

void HistoryRevisionCard::paintEvent(QPaintEvent*) {
    if (hidden()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(1 - 0.45 * phase_);
    const QRectF card = cardRect();
    QPainterPath shape;
    shape.addRoundedRect(card, cornerRadius * card.width() / std::max(1.0, card.width()), cornerRadius);
    painter.setClipPath(shape);
    painter.fillRect(card, Qt::white);
    if (!image_.isNull()) {
        painter.drawImage(centredPicture(image_.size(), card, Qt::KeepAspectRatio), image_);
    } else if (entry_.pictureMissing) {
        const AppliedTextStyle style =
            applied(OrviTextStyle::bodySmall, UIEnvironment::shared().contentSizeCategory());
        painter.setFont(style.font);
        painter.setPen(Qt::gray);
        painter.drawText(card, Qt::AlignCenter | Qt::TextWordWrap, localized("history_not_downloaded"));
    } else {
        paintSpinnerArc(painter, card.center(), 12, 3, pictureSpinnerTint, pictureSpinner_.angle());
    }
}

void HistoryRevisionCard::resizeEvent(QResizeEvent*) {
    placeChildren();
}

void HistoryRevisionCard::moveEvent(QMoveEvent*) {
    placeChildren();
}

} // namespace orvi
