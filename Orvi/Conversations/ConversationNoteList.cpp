#include "Orvi/Conversations/ConversationNoteList.h"

#include "Orvi/Conversations/CardArrivals.h"
#include "Orvi/Conversations/ConversationCardActions.h"
#include "Orvi/Conversations/ConversationModel.h"
#include "Orvi/Conversations/ConversationNoteArrival.h"
#include "Orvi/Conversations/DraftCard.h"
#include "Orvi/Conversations/LiveNoteCard.h"
#include "Orvi/Conversations/NoteCardView.h"
#include "Orvi/Conversations/PostingNoteCard.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/Notes/NewNotePosting.h"
#include "OrviPlatform/UI/Haptics.h"
#include "OrviPlatform/UI/LazyGrid.h"

#include <QVBoxLayout>

namespace orvi {

namespace {

using namespace conversationCardActions;

// The card a note cell holds, inside its arrival wrapper.
NoteCardView* cardIn(QWidget* cell) {
    auto* arrival = qobject_cast<ConversationNoteArrival*>(cell);
    return arrival ? qobject_cast<NoteCardView*>(arrival->content()) : nullptr;
}

std::optional<std::filesystem::path> newNotePicture(const ConversationModel& model) {
    return model.newNote() ? model.newNote()->picture : std::nullopt;
}

} // namespace

ConversationNoteList::ConversationNoteList(ConversationModel& model, std::shared_ptr<CardArrivals> arrivals,
                                           std::function<void(const Route&)> open, QWidget* parent)
    : QWidget(parent), model_(model), arrivals_(std::move(arrivals)), open_(std::move(open)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    header_ = new QWidget;
    auto* stack = new QVBoxLayout(header_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    grid_ = new LazyGrid({.columns = 2, .insets = QMarginsF(16, 8, 16, 88)},
                         {.make = [this](size_t index) { return makeCell(index); },
                          .update = [this](QWidget* cell, size_t index) { updateCell(cell, index); },
                          .refresh = [this] { return model_.reload(); }},
                         new OrviSpinner(28, colorFromARGB(OrviColour::accent)), this);
    grid_->setHeader(header_);
    layout->addWidget(grid_);
}

bool ConversationNoteList::postingShown() const {
    return model_.newNoteIsPosting();
}

bool ConversationNoteList::inaccessible() const {
    return model_.conversation() && model_.conversation()->inaccessible;
}

void ConversationNoteList::refresh(int64_t nowMillis) {
    now_ = nowMillis;
    refreshHeader();
    std::vector<std::string> ids;
    ids.reserve(model_.cards().size() + 1);
    if (postingShown()) {
        ids.emplace_back(postingItem);
    }
    for (const NoteCard& card : model_.cards()) {
        ids.push_back(card.id());
    }
    grid_->setItems(ids);
}

void ConversationNoteList::refreshHeader() {
    auto* stack = static_cast<QVBoxLayout*>(header_->layout());
    const bool enabled = model_.selection().empty() && !inaccessible();
    std::map<std::string, LiveNoteCard*> kept;
    int position = 0;
    for (const LiveNote& live : model_.drawingNow()) {
        if (kept.contains(live.noteId.rawValue)) {
            continue;
        }
        auto join = [this, noteId = live.noteId.rawValue] {
            if (const std::optional<Route> route = joinRoute(noteId)) {
                open_(*route);
            }
        };
        LiveNoteCard* card = live_.contains(live.noteId.rawValue) ? live_.at(live.noteId.rawValue) : nullptr;
        if (card) {
            card->set(model_.drawerName(live), enabled, std::move(join));
            live_.erase(live.noteId.rawValue);
            stack->removeWidget(card);
        } else {
            card = new LiveNoteCard(model_.drawerName(live), enabled, std::move(join));
        }
        stack->insertWidget(position++, card);
        kept.emplace(live.noteId.rawValue, card);
    }
    for (auto& [id, gone] : live_) {
        gone->hide();
        gone->deleteLater();
    }
    live_ = std::move(kept);

    const bool draftShown = model_.newNote() && !model_.newNoteIsPosting();
    if (draftShown) {
        auto open = [this] { openDraft(); };
        if (draft_) {
            draft_->set(model_.newNote(), false, model_.newNoteFailure(), std::move(open));
        } else {
            draft_ = new DraftCard(model_.newNote(), false, model_.newNoteFailure(), std::move(open));
            stack->addWidget(draft_);
        }
    } else if (draft_) {
        draft_->hide();
        draft_->deleteLater();
        draft_ = nullptr;
    }
    header_->setVisible(!live_.empty() || draft_);
    stack->activate();
    header_->updateGeometry();
}

QWidget* ConversationNoteList::makeCell(size_t index) {
    if (postingShown() && index == 0) {
        return new PostingNoteCard(newNotePicture(model_));
    }
    const size_t cardIndex = index - (postingShown() ? 1 : 0);
    const std::string noteId = model_.cards().at(cardIndex).id();
    auto cell = std::make_shared<QPointer<QWidget>>();
    NoteCardView::Actions actions{
        .openComments =
            [this, noteId] {
                const State state{.choosing = !model_.selection().empty(), .inaccessible = inaccessible()};
                if (const std::optional<Route> route = commentsRoute(noteId, state)) {
                    open_(*route);
                }
            },
        .choose =
            [this, noteId] {
                Haptics::current().play(Haptics::Kind::mediumImpact);
                model_.toggleChoice(noteId);
            },
        .open = [this, noteId] { openCard(noteId); },
        .history =
            [this, noteId](std::optional<std::string> revision) {
                if (const std::optional<Route> route = historyRoute(noteId, revision)) {
                    open_(*route);
                }
            },
        .loadEarlier =
            [this](std::string id) { return model_.earlierPictures(EntityID<NoteKind>(std::move(id))); },
        .swiping = [this] { return swiping_; },
        .setSwiping = [this](std::optional<std::string> id) { swiping_ = std::move(id); },
        .raise =
            [this, cell](QMarginsF overhang) {
                if (*cell) {
                    grid_->setOverhang(*cell, overhang);
                }
            },
    };
    auto* view = new NoteCardView({}, std::move(actions));
    auto* arrival = new ConversationNoteArrival(arrivals_, view);
    *cell = arrival;
    updateCell(arrival, index);
    return arrival;
}

void ConversationNoteList::updateCell(QWidget* cell, size_t index) {
    if (auto* posting = qobject_cast<PostingNoteCard*>(cell)) {
        posting->setFile(newNotePicture(model_));
        return;
    }
    NoteCardView* view = cardIn(cell);
    const size_t cardIndex = index - (postingShown() ? 1 : 0);
    if (!view || cardIndex >= model_.cards().size()) {
        return;
    }
    const NoteCard& card = model_.cards()[cardIndex];
    const auto comments = model_.commentCounts().find(card.id());
    view->setInputs({.card = card,
                     .commentCount = comments == model_.commentCounts().end() ? 0 : comments->second,
                     .column = column(cardIndex, postingShown()),
                     .nowMillis = now_,
                     .selecting = !model_.selection().empty(),
                     .selected = model_.selection().contains(card.id()),
                     .deleting = model_.deletingIds().contains(card.id())});
}

void ConversationNoteList::openCard(const std::string& noteId) {
    const auto card =
        std::ranges::find_if(model_.cards(), [&](const NoteCard& c) { return c.id() == noteId; });
    const State state{.choosing = !model_.selection().empty(),
                      .inaccessible = inaccessible(),
                      .deleting = model_.deletingIds().contains(noteId),
                      .failed = card != model_.cards().end() && card->failed};
    switch (tap(state)) {
    case Tap::nothing:
        return;
    case Tap::toggleChoice:
        model_.toggleChoice(noteId);
        return;
    case Tap::retrySending:
        tasks_.start(model_.retrySending(EntityID<NoteKind>(noteId)));
        return;
    case Tap::open:
        if (const std::optional<Route> route = openRoute(noteId, state.inaccessible)) {
            open_(*route);
        }
        return;
    }
}

void ConversationNoteList::openDraft() {
    switch (draftTap(model_.newNoteIsPosting(), inaccessible(), model_.newNoteFailure().has_value())) {
    case DraftTap::nothing:
        return;
    case DraftTap::openCanvas:
        open_(Route::Draft{model_.conversationID(), std::nullopt});
        return;
    case DraftTap::retryPost:
        if (const std::shared_ptr<NewNotePosting> poster = model_.poster()) {
            // A post: not the screen's, whose going must not wait for it.
            model_.reads().startOutliving(poster->retry(CanvasTarget::conversation(model_.conversationID())));
        }
        return;
    }
}

} // namespace orvi
