#include "Orvi/History/NoteHistoryScreen.h"

#include "Orvi/Canvas/Ports/UsageStatistics.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/SurfaceImage.h"
#include "Orvi/History/GifPhotoSaver.h"
#include "Orvi/History/HistoryEditHint.h"
#include "Orvi/History/HistoryPageDots.h"
#include "Orvi/History/HistoryRevisionCard.h"
#include "Orvi/History/HistoryTitleBar.h"
#include "Orvi/Media/DecodedDrawingImages.h"
#include "OrviCore/Usage/UsageKeys.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Share/ShareSheet.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/HeldWork.h"
#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/PagedCarousel.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace orvi {

namespace {

QString dateText(int64_t millis) {
    return QString::fromStdString(NoteHistoryModel::dateText(millis, QLocale().name().toStdString(),
                                                             QTimeZone::systemTimeZoneId().toStdString()));
}

} // namespace

NoteHistoryScreen::NoteHistoryScreen(std::shared_ptr<NoteHistoryModel> model,
                                     std::optional<std::string> initialRevision, Actions actions,
                                     std::shared_ptr<UsageStatistics> usage,
                                     std::shared_ptr<PhotoLibrary> library, FrameClock& clock,
                                     QWidget* parent)
    : QWidget(parent), model_(std::move(model)), initialRevision_(std::move(initialRevision)),
      actions_(std::move(actions)), usage_(std::move(usage)), library_(std::move(library)), clock_(clock) {
    setObjectName("screen.history");
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(OrviColour::background));
    setPalette(colours);

    titleBar_ = new HistoryTitleBar([this] { actions_.back(); }, [this] { model_->beginGifExport(); },
                                    [this] { askToRemove(); }, this);
    error_ = new OrviText({}, OrviTextStyle::bodyMedium, ThemeColour::fixed(OrviColour::error), this);
    error_->setObjectName("history.error");
    error_->setContentsMargins(16, 0, 16, 0);
    error_->setWordWrap(true);
    error_->installEventFilter(this);
    PagedCarousel::Callbacks callbacks{
        .make = [this](const std::string& id) { return makeCard(id); },
        .settled = [this](const std::string& id) { setFocused(id); },
        .dragChanged = [this](QPointF translation) { pullChanged(translation); },
        .dragEnded = [this](QPointF translation) { pullEnded(translation); },
        .phase = [](QWidget* page,
                    double phase) { static_cast<HistoryRevisionCard*>(page)->setPhase(phase); },
    };
    carousel_ = new PagedCarousel(44, 8, std::move(callbacks), this);
    carousel_->setObjectName("history.carousel");
    dots_ = new HistoryPageDots(this);
    connect(dots_, &HistoryPageDots::chosen, this, [this](int index) {
        const auto& entries = model_->entries();
        if (index >= 0 && index < static_cast<int>(entries.size())) {
            carousel_->scrollTo(entries[static_cast<size_t>(index)].id());
        }
    });
    hint_ = new HistoryEditHint([this] { actions_.edit(); }, this);
    placeholder_ = new QWidget(this);
    spinner_ = new OrviSpinner(36, QColor::fromRgba(OrviColour::accent), placeholder_);
    spinner_->setObjectName("history.loading");
    empty_ = new OrviText({}, OrviTextStyle::bodyLarge, ThemeColour::fixed(OrviColour::muted), placeholder_);
    empty_->setObjectName("history.empty");
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    auto* centred = new QVBoxLayout(placeholder_);
    centred->setContentsMargins(24, 24, 24, 24);
    centred->addStretch();
    centred->addWidget(spinner_, 0, Qt::AlignCenter);
    centred->addWidget(empty_);
    centred->addStretch();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar_);
    column->addWidget(error_);
    column->addSpacing(8);
    column->addWidget(carousel_, 1);
    column->addSpacing(14);
    column->addWidget(dots_, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(hint_, 0, Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(placeholder_, 1);

    follow(model_.get(), this, [this] { refresh(); });
    connect(&UIEnvironment::shared(), &ObservableObject::changed, this, [this] { refresh(); });
}

NoteHistoryScreen::~NoteHistoryScreen() {
    // A replay never outlives the screen; the work the dialogs started goes on with the model. The
    // cards' pictures and the screen's loads end while the screen, which they reach, is still whole.
    model_->endReplay();
    endHeldWork(*this);
    tasks_.end();
}

bool NoteHistoryScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == error_ && event->type() == QEvent::MouseButtonRelease) {
        model_->clearRemoveError();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

int NoteHistoryScreen::focusedIndex() const {
    if (!focused_) {
        return 0;
    }
    const auto& entries = model_->entries();
    const auto found = std::ranges::find(entries, *focused_, &RevisionEntry::id);
    return found == entries.end() ? 0 : static_cast<int>(found - entries.begin());
}

void NoteHistoryScreen::setFocused(std::optional<std::string> id) {
    if (focused_ == id) {
        return;
    }
    focused_ = std::move(id);
    if (focused_) {
        carousel_->scrollTo(*focused_);
    }
    if (model_->replayRevision() != focused_) {
        model_->endReplay();
    }
    refresh();
}

void NoteHistoryScreen::showEvent(QShowEvent*) {
    if (!opened_) {
        opened_ = true;
        tasks_.start(open());
    }
}

void NoteHistoryScreen::hideEvent(QHideEvent*) {
    model_->endReplay();
}

void NoteHistoryScreen::resizeEvent(QResizeEvent*) {
    screenHeight_ = height();
    refreshCards();
}

QCoro::Task<> NoteHistoryScreen::open() {
    const auto model = model_;
    if (usage_) {
        usage_->increment(UsageCounter::historyOpens, 1);
    }
    co_await model->load();
    if (!focused_ && !model->entries().empty()) {
        setFocused(model->entries()[static_cast<size_t>(model->index(initialRevision_))].id());
    }
    if (UIEnvironment::shared().reduceMotion()) {
        entrance_ = 1;
        refreshCards();
        co_return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(entrance_);
    animation->setEndValue(1.0);
    animation->setDuration(250);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        entrance_ = value.toDouble();
        refreshCards();
    });
    entranceAnimation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

std::optional<QString> NoteHistoryScreen::subtitle(const RevisionEntry& entry) const {
    QStringList items;
    if (model_->hasSeveralAuthors()) {
        if (entry.isMine) {
            items << localized("history_by_you");
        } else if (entry.authorName) {
            // A name is plain text, filled in one pass.
            items << localizedFormat("history_by", {isolatedName(QString::fromStdString(*entry.authorName))});
        }
    }
    if (entry.drawnTogether) {
        items << localized("history_drawn_together");
    }
    if (items.isEmpty()) {
        return std::nullopt;
    }
    return items.join(QStringLiteral(" \u00B7 "));
}

void NoteHistoryScreen::refresh() {
    const auto& entries = model_->entries();
    const int index = focusedIndex();
    HistoryTitleBar::Look look;
    if (entries.empty()) {
        look.title = localized("history_title");
    } else {
        const auto& shown = entries[static_cast<size_t>(std::min<int>(index, entries.size() - 1))];
        look.title = dateText(shown.revision.createdAt);
        look.subtitle = subtitle(shown);
    }
    look.gifButton = !entries.empty();
    look.gifProgress = model_->makingGif() ? std::optional(model_->gifProgress()) : std::nullopt;
    look.removeButton = model_->canRemoveLatest() && index == 0 && !entries.empty();
    look.removing = model_->removing();
    titleBar_->present(look);

    error_->setVisible(model_->removeError().has_value());
    error_->setText(model_->removeError() ? localized(QString::fromStdString(*model_->removeError()))
                                          : QString());
    const bool carouselWasShown = carousel_->isVisible();
    carousel_->setVisible(!entries.empty());
    // As the versions come, the keys that turn them reach the carousel without a click first.
    if (!carouselWasShown && carousel_->isVisible()) {
        carousel_->setFocus(Qt::OtherFocusReason);
    }
    dots_->setVisible(entries.size() >= 2);
    dots_->present(index, static_cast<int>(entries.size()));
    hint_->setVisible(!entries.empty() && index == 0);
    placeholder_->setVisible(entries.empty());
    spinner_->setVisible(model_->loading());
    empty_->setVisible(!model_->loading());
    empty_->setText(localized(QString::fromStdString(model_->error().value_or("history_empty"))));

    refreshCards();
    const std::string key = std::to_string(index) + "/" + std::to_string(entries.size());
    if (key != prefetchKey_ && !entries.empty()) {
        prefetchKey_ = key;
        tasks_.start(model_->prefetch(index));
    }
    loadOpeningImage();
    refreshDialogs();
    if (model_->noteDeleted() && !leaving_) {
        leaving_ = true;
        actions_.back();
    }
}

void NoteHistoryScreen::refreshCards() {
    const auto& entries = model_->entries();
    std::vector<std::string> ids;
    for (const auto& entry : entries) {
        ids.push_back(entry.id());
    }
    carousel_->setPages(ids);
    if (focused_ && carousel_->current() != focused_) {
        carousel_->scrollTo(*focused_, false);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (auto* card = static_cast<HistoryRevisionCard*>(carousel_->page(ids[i]))) {
            card->present(entries[i], cardLook(static_cast<int>(i)), model_->replay());
        }
    }
}

HistoryCardLook NoteHistoryScreen::cardLook(int at) const {
    const auto& entries = model_->entries();
    const int index = focusedIndex();
    const auto& entry = entries[static_cast<size_t>(at)];
    return {
        .index = at,
        .focusedIndex = index,
        .count = static_cast<int>(entries.size()),
        .focused = focused_ ? *focused_ == entry.id() : at == 0,
        .entrance = entrance_,
        .pull = pull_,
        .returning = returning_,
        .hasOpeningImage = openingImage_.has_value(),
        .maxWidth = screenHeight_ > 0 ? 0.75 * std::max(0.0, screenHeight_ - chromeHeight)
                                      : std::numeric_limits<double>::infinity(),
        .replayLoading = model_->replayLoading(),
        .replayFailed = model_->replayFailed(),
        .replayRevision = model_->replayRevision() == entry.id(),
    };
}

QWidget* NoteHistoryScreen::makeCard(const std::string& id) {
    // The card's neighbours are found when asked, as entries come and go.
    const auto neighbour = [this, id](int by) {
        const auto& entries = model_->entries();
        const auto found = std::ranges::find(entries, id, &RevisionEntry::id);
        const auto at = found - entries.begin() + by;
        if (found != entries.end() && at >= 0 && at < static_cast<ptrdiff_t>(entries.size())) {
            setFocused(entries[static_cast<size_t>(at)].id());
        }
    };
    HistoryRevisionCard::Actions actions{
        .play =
            [this, id] {
                setFocused(id);
                // The focus settles first, then the replay starts.
                QMetaObject::invokeMethod(
                    this, [model = model_, id] { model->startReplay(id); }, Qt::QueuedConnection);
            },
        .older = [neighbour] { neighbour(1); },
        .newer = [neighbour] { neighbour(-1); },
        .edit = [this] { editNewest(); },
        .replayFinished =
            [model = std::weak_ptr(model_)] {
                if (auto held = model.lock()) {
                    held->endReplay();
                }
            },
        .frame =
            [this, id](QRectF frame) {
                if (focusedIndex() >= static_cast<int>(model_->entries().size()) ||
                    model_->entries()[static_cast<size_t>(focusedIndex())].id() != id) {
                    return;
                }
                if (!acceptedEdit_ && pull_ == 0) {
                    focusedFrame_ = frame;
                }
                if (!acceptedEdit_ && !returning_ && pull_ > 0 && openingImage_ &&
                    dragSourceFrame_.isEmpty()) {
                    dragSourceFrame_ = frame;
                    handOff(openingImage_, false, dragSourceFrame_, std::min(1.0, pull_ / editAt));
                }
            },
    };
    const auto& entries = model_->entries();
    const auto found = std::ranges::find(entries, id, &RevisionEntry::id);
    auto* card = new HistoryRevisionCard(*found, std::move(actions), clock_, carousel_);
    card->present(*found, cardLook(static_cast<int>(found - entries.begin())), model_->replay());
    return card;
}

void NoteHistoryScreen::refreshDialogs() {
    const int count = static_cast<int>(model_->entries().size());
    QWidget* host = alertHost();
    if (confirmingRemove_ && !removeAlert_) {
        const bool only = count == 1;
        const auto model = model_;
        removeAlert_ = new Alert(
            host, localized(only ? "history_remove_drawing_title" : "history_remove_title"),
            localized(only ? "history_remove_drawing_body" : "history_remove_body"),
            {{localized(only ? "common_delete" : "history_remove_confirm"), "history.remove.confirm",
              Alert::Role::destructive, [model] { model->start(model->removeLatest()); }},
             {localized("common_cancel"), "history.remove.cancel", Alert::Role::cancel, {}}});
        connect(removeAlert_, &QObject::destroyed, this, [this] { confirmingRemove_ = false; });
    }
    if (model_->choosingGif() && !kindAlert_) {
        std::vector<Alert::Button> buttons{{localized("history_gif_replay"), "history.gif.replay",
                                            Alert::Role::standard,
                                            [model = model_] { model->chooseGifKind(GifKind::replay); }}};
        if (count >= 2) {
            buttons.push_back({localized("history_gif_versions"), "history.gif.versions",
                               Alert::Role::standard,
                               [model = model_] { model->chooseGifKind(GifKind::revisions); }});
        }
        buttons.push_back({localized("common_cancel"), "history.gif.cancel", Alert::Role::cancel,
                           [model = model_] { model->setChoosingGif(false); }});
        kindAlert_ = new Alert(host, localized("history_gif_title"), {}, std::move(buttons));
    }
    if (model_->gifKindChosen() && !destinationAlert_) {
        const auto make = [model = model_](GifDestination destination) {
            return [model, destination] {
                if (const auto kind = model->gifKindChosen()) {
                    model->start(model->makeGif(*kind, destination));
                }
            };
        };
        destinationAlert_ =
            new Alert(host, localized("history_gif_destination_title"), {},
                      {{localized("history_gif_save"), "history.gif.save", Alert::Role::standard,
                        make(GifDestination::save)},
                       {localized("history_gif_share"), "history.gif.share", Alert::Role::standard,
                        make(GifDestination::share)},
                       {localized("common_cancel"), "history.gif.destination.cancel", Alert::Role::cancel,
                        [model = model_] { model->setGifKindChosen(std::nullopt); }}});
    }
    if (model_->gifSave() && !savedAlert_) {
        savedAlert_ =
            new Alert(host,
                      localized(*model_->gifSave() == GifSaveOutcome::saved ? "history_gif_saved"
                                                                            : "history_gif_save_failed"),
                      {},
                      {{localized("common_close"), "history.gif.saved.close", Alert::Role::cancel,
                        [model = model_] { model->setGifSave(std::nullopt); }}});
    }
    if (model_->gifFailed() && !failedAlert_) {
        failedAlert_ =
            new Alert(host, localized("history_gif_failed_title"), localized("history_gif_failed_body"),
                      {{localized("history_gif_retry"), "history.gif.retry", Alert::Role::standard,
                        [model = model_] {
                            if (const auto kind = model->gifFailed()) {
                                model->start(model->makeGif(
                                    *kind, model->gifDestination().value_or(GifDestination::share)));
                            }
                        }},
                       {localized("common_cancel"), "history.gif.failed.cancel", Alert::Role::cancel,
                        [model = model_] { model->setGifFailed(std::nullopt); }}});
    }
    if (const auto ready = model_->gifReady()) {
        if (model_->gifDestination() == GifDestination::save) {
            model_->setGifReady(std::nullopt);
            model_->setGifDestination(std::nullopt);
            // The save goes on with the model should the screen go.
            auto save = [](std::shared_ptr<NoteHistoryModel> model, std::shared_ptr<PhotoLibrary> library,
                           std::filesystem::path file) -> QCoro::Task<> {
                const bool saved = co_await saveGifToPhotos(std::move(file), *library);
                model->setGifSave(saved ? GifSaveOutcome::saved : GifSaveOutcome::failed);
            };
            model_->start(save(model_, library_, *ready));
        } else if (model_->gifDestination() == GifDestination::share && !shareSheet_) {
            shareSheet_ = new ShareSheet(host, {QUrl::fromLocalFile(QString::fromStdString(ready->string()))},
                                         [model = model_] {
                                             model->setGifReady(std::nullopt);
                                             model->setGifDestination(std::nullopt);
                                         });
        }
    }
}

QWidget* NoteHistoryScreen::alertHost() {
    return window() ? window() : this;
}

void NoteHistoryScreen::askToRemove() {
    confirmingRemove_ = true;
    refreshDialogs();
}

void NoteHistoryScreen::loadOpeningImage() {
    const auto& entries = model_->entries();
    const int index = focusedIndex();
    const std::optional<std::filesystem::path> picture =
        index < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(index)].picture : std::nullopt;
    if (picture == openingFor_) {
        return;
    }
    openingFor_ = picture;
    openingImage_.reset();
    if (!picture) {
        return;
    }
    tasks_.start(decodeOpeningImage(*picture));
}

QCoro::Task<> NoteHistoryScreen::decodeOpeningImage(std::filesystem::path file) {
    auto answer =
        co_await DecodedDrawingImages::shared().image(file, std::nullopt, 1200, 1600, tasks_.token());
    if (openingFor_ != file || !answer.image) {
        co_return;
    }
    openingImage_ = surfaceImage(*answer.image);
    openingImageArrived();
}

void NoteHistoryScreen::openingImageArrived() {
    if (pull_ > 0 && !acceptedEdit_ && openingImage_ && !dragSourceFrame_.isEmpty()) {
        handOff(openingImage_, false, dragSourceFrame_, std::min(pull_ / editAt, 1.0));
    }
}

void NoteHistoryScreen::handOff(std::optional<QImage> picture, bool committed, QRectF source,
                                double progress) {
    if (actions_.handoff) {
        actions_.handoff(std::move(picture), committed, source, progress);
    }
}

void NoteHistoryScreen::pullChanged(QPointF translation) {
    if (acceptedEdit_ || focusedIndex() != 0) {
        return;
    }
    if (!(translation.y() > std::abs(translation.x()))) {
        return;
    }
    if (pull_ == 0) {
        dragSourceFrame_ = focusedFrame_;
    }
    if (pullAnimation_) {
        pullAnimation_->stop();
    }
    pull_ = std::max(0.0, translation.y());
    if (openingImage_ && !dragSourceFrame_.isEmpty()) {
        handOff(openingImage_, false, dragSourceFrame_, std::min(pull_ / editAt, 1.0));
    }
    refreshCards();
}

void NoteHistoryScreen::pullEnded(QPointF) {
    const bool accepting = focusedIndex() == 0 && pull_ >= editAt && !acceptedEdit_;
    if (accepting) {
        acceptedEdit_ = true;
        if (openingImage_ && !dragSourceFrame_.isEmpty()) {
            handOff(openingImage_, true, dragSourceFrame_, 1);
        }
        actions_.edit();
    }
    const bool reduceMotion = UIEnvironment::shared().reduceMotion();
    if (acceptedEdit_) {
        // The editor opens; the card goes back to rest under it.
    } else if (!openingImage_ || dragSourceFrame_.isEmpty() || reduceMotion) {
        handOff(std::nullopt, false, {}, 0);
        dragSourceFrame_ = {};
    } else {
        returning_ = true;
        handOff(openingImage_, false, dragSourceFrame_, 0);
        animatePull(0, 180, [this] {
            returning_ = false;
            dragSourceFrame_ = {};
            refreshCards();
        });
    }
    if (!returning_) {
        if (reduceMotion) {
            pull_ = 0;
            refreshCards();
        } else {
            animatePull(0, 300, {});
        }
    }
}

void NoteHistoryScreen::animatePull(double to, int milliseconds, std::function<void()> finished) {
    if (pullAnimation_) {
        pullAnimation_->stop();
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(pull_);
    animation->setEndValue(to);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(milliseconds < 300 ? QEasingCurve::OutCubic : QEasingCurve::OutBack);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        pull_ = std::max(0.0, value.toDouble());
        refreshCards();
    });
    if (finished) {
        connect(animation, &QVariantAnimation::finished, this, std::move(finished));
    }
    pullAnimation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void NoteHistoryScreen::editNewest() {
    acceptedEdit_ = true;
    if (openingImage_ && !focusedFrame_.isEmpty()) {
        handOff(openingImage_, true, focusedFrame_, 0);
    }
    actions_.edit();
}

} // namespace orvi
