#include "Orvi/Home/HomeModel.h"

#include "Orvi/Domain/WallClock.h"

#include <algorithm>
#include <chrono>

namespace orvi {

namespace {

// The newest note, posted or not; on equal times the first in the list.
const Note* newestNote(const std::vector<Note>& notes) {
    const Note* newest = nullptr;
    for (const auto& note : notes) {
        if (!newest || note.updatedAt > newest->updatedAt) {
            newest = &note;
        }
    }
    return newest;
}

bool overlaps(const TilePlacement& placement, int64_t column, int64_t row, int64_t columns, int64_t rows) {
    return column < placement.column + tileSize::columns(placement.size) &&
           placement.column < column + columns && row < placement.row + tileSize::rows(placement.size) &&
           placement.row < row + rows;
}

int64_t streakDays(const Streak& streak) {
    return streak.active() ? streak.active()->days : streak.lapsed()->days;
}

bool isOffline(const NoteFailure& failure) {
    return domainError(failure) == DomainError::offline();
}

} // namespace

HomeModel::HomeModel(std::shared_ptr<HomeReading> reads, Clock now)
    : reads_(std::move(reads)), now_(now ? std::move(now) : Clock(wallClockMillis)),
      layout_(reads_->layoutChoices()) {}

void HomeModel::forgetTiles() const {
    tiles_.reset();
    settlement_.reset();
}

void HomeModel::layoutChanged() {
    settlement_.reset();
    notifyChanged();
}

QCoro::Task<> HomeModel::start() {
    assign(layout_, reads_->layoutChoices());
    settlement_.reset();
    auto partner = co_await reads_->cachedPartnerId();
    assignTileInput(sources_.partner, std::move(partner));
    auto cached = co_await reads_->cachedConversations();
    if (!cached.empty()) {
        assignTileInput(conversations_, std::move(cached));
        assign(loaded_, true);
        settleAndSave();
    }
    co_await refreshPictures();
    co_await refresh();
}

QCoro::Task<> HomeModel::refresh() {
    // The answer is in the store and with the watchers by now; a failure leaves the cache to show.
    (void)co_await reads_->refreshConversations();
    auto partner = co_await reads_->refreshPartnerId();
    if (partner) {
        assignTileInput(sources_.partner, std::move(partner));
    }
    auto attention = co_await reads_->requestAttention();
    if (attention) {
        assign(partnerAttention_, attention->partner);
        assign(friendAttention_, attention->friends);
    }
    auto cached = co_await reads_->cachedConversations();
    assignTileInput(conversations_, std::move(cached));
    assignTileInput(sources_.drawing, reads_->liveNotes());
    assign(loaded_, true);
    settleAndSave();
    co_await refreshPictures();
}

bool HomeModel::listPredates(const Conversation& conversation, const LatestNote& posted) {
    const std::optional<LatestNote>& listed = conversation.latestNote;
    if (listed && (listed->revisionId == posted.revisionId || listed->updatedAt >= posted.updatedAt)) {
        return false;
    }
    // Asked once a drawing: a server whose list never names it is not asked again and again.
    return listAskedAfter_.insert(posted.revisionId.rawValue).second;
}

QCoro::Task<> HomeModel::refreshPictures() {
    if (picturing_) {
        picturesAgain_ = true;
        co_return;
    }
    picturing_ = true;
    // However the passes end, a cancelled task included, a later call may run one again.
    struct Clear {
        HomeModel* model;
        ~Clear() { model->picturing_ = false; }
    } clear{this};
    do {
        co_await picturePass();
    } while (picturesAgain_);
}

QCoro::Task<> HomeModel::picturePass() {
    picturesAgain_ = false;
    const auto conversations = conversations_;
    std::map<std::string, LatestNote> latest;
    // Each conversation's newest note, whose picture may wait in the outbox.
    std::map<std::string, PendingPicture> newest;
    std::vector<std::string> newestIds;
    bool listBehind = false;
    for (const auto& conversation : conversations) {
        EntityID<ConversationKind> conversationId = conversation.conversationId;
        auto notes = co_await reads_->cachedNotes(std::move(conversationId));
        if (!notes || notes->empty()) {
            continue;
        }
        if (auto posted = newestPostedNote(*notes)) {
            listBehind = listBehind || listPredates(conversation, *posted);
            latest.emplace(conversation.conversationId.rawValue, std::move(*posted));
        }
        const Note& note = *newestNote(*notes);
        newestIds.push_back(note.noteId.rawValue);
        newest.emplace(conversation.conversationId.rawValue, PendingPicture{note.noteId, {}, note.updatedAt});
    }
    const auto pictures = co_await reads_->pendingPictures(std::move(newestIds));
    std::map<std::string, PendingPicture> waiting;
    for (auto& [conversationId, note] : newest) {
        if (const auto picture = pictures.find(note.noteId); picture != pictures.end()) {
            note.picture = picture->second;
            waiting.emplace(conversationId, std::move(note));
        }
    }
    // A drawing that has left the outbox took its turn at the server, which keeps the streak: the
    // list is asked for again, so this side counts the same days as the other, who hears of the
    // drawing at once. So is a list older than a drawing this side holds, which may have left the
    // outbox before it was seen waiting there.
    const bool sent = std::ranges::any_of(
        sources_.pending, [&waiting](const auto& entry) { return !waiting.contains(entry.first); });
    assignTileInput(sources_.localLatest, std::move(latest));
    assignTileInput(sources_.pending, std::move(waiting));
    if (sent || listBehind) {
        (void)co_await reads_->refreshConversations();
    }

    // The tiles are taken again as each picture arrives, so the missing ones are listed first.
    std::vector<LatestNote> missing;
    for (const auto& tile : tiles()) {
        if (tile.latest && !sources_.previews.contains(previewKey(*tile.latest))) {
            missing.push_back(*tile.latest);
        }
    }
    for (auto& latestNote : missing) {
        auto key = previewKey(latestNote);
        if (sources_.previews.contains(key)) {
            continue;
        }
        auto picture = co_await reads_->previewPicture(std::move(latestNote));
        if (picture) {
            sources_.previews.emplace(std::move(key), std::move(*picture));
            forgetTiles();
            notifyChanged();
        }
    }
}

QCoro::Task<> HomeModel::followConversations(CancellationToken cancel) {
    auto watch = reads_->watchConversations();
    const auto stop = cancel.onCancel([&watch] { watch.close(); });
    while (true) {
        auto list = co_await watch.next();
        if (!list) {
            break;
        }
        const bool content = !list->empty();
        // A session that began on an emptied store learns its own id only once its profile is in:
        // until then each list asks again, so that no tile names the user among the others.
        if (!sources_.selfUserId) {
            auto self = co_await reads_->selfUserId();
            assignTileInput(sources_.selfUserId, std::move(self));
        }
        assignTileInput(conversations_, std::move(*list));
        assignTileInput(sources_.drawing, reads_->liveNotes());
        if (content) {
            assign(loaded_, true);
        }
        settleAndSave();
        co_await refreshPictures();
    }
}

QCoro::Task<> HomeModel::followOutbox(CancellationToken cancel) {
    auto changes = reads_->outboxChanges();
    const auto stop = cancel.onCancel([&changes] { changes.close(); });
    while (true) {
        auto change = co_await changes.next();
        if (!change) {
            break;
        }
        co_await refreshPictures();
    }
}

QCoro::Task<> HomeModel::followComments(CancellationToken cancel) {
    auto changes = reads_->commentChanges();
    const auto stop = cancel.onCancel([&changes] { changes.close(); });
    auto self = co_await reads_->selfUserId();
    assignTileInput(sources_.selfUserId, std::move(self));
    while (true) {
        auto summaries = co_await reads_->commentSummaries();
        assignTileInput(sources_.commentSummaries, std::move(summaries));
        auto readTimes = co_await reads_->commentReadTimes();
        assignTileInput(sources_.commentReadAt, std::move(readTimes));
        auto change = co_await changes.next();
        if (!change) {
            break;
        }
    }
}

const std::vector<HomeTile>& HomeModel::tiles() const {
    if (!tiles_) {
        std::vector<Conversation> staying;
        staying.reserve(conversations_.size());
        for (const auto& conversation : conversations_) {
            if (!leaving_.contains(conversation.conversationId.rawValue)) {
                staying.push_back(conversation);
            }
        }
        tiles_ = homeTiles(staying, sources_);
    }
    return *tiles_;
}

std::vector<std::string> HomeModel::tileIds() const {
    std::vector<std::string> ids;
    for (const auto& tile : tiles()) {
        ids.push_back(tile.id());
    }
    return ids;
}

std::optional<std::string> HomeModel::partnerTileId() const {
    const auto& all = tiles();
    const auto partner = std::ranges::find(all, true, &HomeTile::isPartner);
    return partner == all.end() ? std::nullopt : std::optional(partner->id());
}

const HomeSettlement& HomeModel::settlement() const {
    if (!settlement_) {
        settlement_ = settleHome(tileIds(), layout_, partnerTileId(), std::nullopt);
    }
    return *settlement_;
}

std::optional<TilePlacement> HomeModel::placementOf(const std::string& id) const {
    const auto& placements = settlement().placements;
    const auto found = std::ranges::find(placements, id, &TilePlacement::id);
    return found == placements.end() ? std::nullopt : std::optional(*found);
}

std::optional<TilePlacement> HomeModel::swapPartner(const TilePlacement& moved, int64_t page, int64_t column,
                                                    int64_t row) const {
    const int64_t columns = tileSize::columns(moved.size);
    const int64_t rows = tileSize::rows(moved.size);
    column = std::clamp<int64_t>(column, 0, homeColumns - columns);
    row = std::clamp<int64_t>(row, 0, homeRows - rows);
    std::optional<TilePlacement> partner;
    int covered = 0;
    for (const auto& placement : settlement().placements) {
        if (placement.id != moved.id && placement.page == page &&
            overlaps(placement, column, row, columns, rows)) {
            ++covered;
            partner = placement;
        }
    }
    if (covered != 1 || partner->size != moved.size) {
        return std::nullopt;
    }
    return partner;
}

void HomeModel::pin(const std::string& id, int64_t page, int64_t column, int64_t row, int64_t now) {
    if (const auto moved = placementOf(id)) {
        if (const auto other = swapPartner(*moved, page, column, row)) {
            layout_.spots[other->id] = TileSpot{moved->page, moved->column, moved->row};
            const int64_t widest = homeColumns - tileSize::columns(moved->size);
            layout_.spots[id] = TileSpot{page, std::clamp<int64_t>(column, 0, widest), row};
            if (const auto otherPin = layout_.pins.find(other->id); otherPin != layout_.pins.end()) {
                otherPin->second = TilePin{moved->page, moved->column, moved->row, now - 1};
            }
        }
    }
    // Stored as given; placing fits it to the grid.
    layout_.pins[id] = TilePin{page, column, row, now};
    layoutChanged();
    saveLayout();
    settleAndSave();
}

void HomeModel::unpin(const std::string& id) {
    if (!layout_.pins.contains(id)) {
        return;
    }
    if (const auto placement = placementOf(id)) {
        layout_.spots[id] = TileSpot{placement->page, placement->column, placement->row};
        layout_.sizes.try_emplace(id, placement->size);
    }
    layout_.pins.erase(id);
    layoutChanged();
    saveLayout();
    settleAndSave();
}

std::vector<TilePlacement> HomeModel::previewResize(const std::string& id, TileSize size, int64_t page,
                                                    int64_t column, int64_t row) const {
    return resizedHome(tileIds(), layout_, partnerTileId(), id, size, page, column, row, now_())
        .settlement.placements;
}

void HomeModel::resize(const std::string& id, TileSize size, int64_t page, int64_t column, int64_t row) {
    auto resized = resizedHome(tileIds(), layout_, partnerTileId(), id, size, page, column, row, now_());
    if (assign(layout_, std::move(resized.choices))) {
        settlement_.reset();
    }
    saveLayout();
}

void HomeModel::settleAndSave() {
    if (!loaded_) {
        return;
    }
    const auto& settled = settlement();
    if (settled.spots == layout_.spots && settled.autoSizes == layout_.autoSizes) {
        return;
    }
    auto spots = settled.spots;
    auto autoSizes = settled.autoSizes;
    layout_.spots = std::move(spots);
    layout_.autoSizes = std::move(autoSizes);
    layoutChanged();
    saveLayout();
}

QCoro::Task<> HomeModel::remove(Conversation conversation) {
    if (removing_) {
        co_return;
    }
    const std::string id = conversation.conversationId.rawValue;
    assign(removing_, id);
    assign(removeError_, std::nullopt);
    NoteResult<void> removed;
    EntityID<ConversationKind> argument = conversation.conversationId;
    if (conversation.inaccessible) {
        co_await reads_->forgetConversation(std::move(argument));
    } else if (conversation.type == ConversationType::group) {
        leaving_.insert(id);
        forgetTiles();
        notifyChanged();
        removed = co_await reads_->leaveGroup(std::move(argument));
    } else {
        removed = co_await reads_->deleteConversation(std::move(argument));
    }
    if (!removed) {
        if (leaving_.erase(id) > 0) {
            forgetTiles();
        }
        assign(removing_, std::nullopt);
        // A cancellation counts as any other failure.
        assign(removeError_, std::string(isOffline(removed.error()) ? offlineError : removeFailedError));
        notifyChanged();
        co_return;
    }
    layout_.pins.erase(id);
    layout_.sizes.erase(id);
    layout_.spots.erase(id);
    layout_.autoSizes.erase(id);
    layoutChanged();
    saveLayout();
    auto staying = conversations_;
    std::erase_if(staying, [&id](const Conversation& each) { return each.conversationId.rawValue == id; });
    assignTileInput(conversations_, std::move(staying));
    co_await refresh();
    if (leaving_.erase(id) > 0) {
        forgetTiles();
        notifyChanged();
    }
    assign(removing_, std::nullopt);
}

QCoro::Task<> HomeModel::openStreakRepair(Conversation conversation) {
    if (!conversation.streak) {
        co_return;
    }
    assign(streakRepair_, StreakRepairPrompt{.conversationId = conversation.conversationId,
                                             .name = displayTitle(conversation, sources_.selfUserId),
                                             .days = streakDays(*conversation.streak)});
    auto left = co_await reads_->repairsLeft();
    if (!left) {
        assign(streakRepair_, std::nullopt);
        assign(removeError_, std::string(isOffline(left.error()) ? offlineError : repairFailedError));
        co_return;
    }
    if (streakRepair_) {
        auto loaded = *streakRepair_;
        loaded.loaded = true;
        loaded.repairsLeft = *left;
        assign(streakRepair_, std::move(loaded));
    }
}

QCoro::Task<> HomeModel::confirmStreakRepair() {
    if (!streakRepair_ || streakRepair_->busy) {
        co_return;
    }
    auto sending = *streakRepair_;
    sending.busy = true;
    sending.failed = false;
    assign(streakRepair_, sending);
    co_await repair(sending);
}

QCoro::Task<> HomeModel::repair(StreakRepairPrompt prompt) {
    EntityID<ConversationKind> conversationId = prompt.conversationId;
    auto repaired = co_await reads_->repairStreak(std::move(conversationId));
    if (repaired) {
        assign(streakRepair_, std::nullopt);
        co_await refresh();
        co_return;
    }
    prompt.busy = false;
    const auto error = domainError(repaired.error());
    const auto* refusal = error ? std::get_if<DomainError::Service>(&error->value) : nullptr;
    if (refusal && refusal->code == StreakRepairPrompt::repairsUsedCode) {
        prompt.repairsLeft = 0;
    } else {
        prompt.failed = true;
    }
    assign(streakRepair_, std::move(prompt));
}

} // namespace orvi
