#pragma once

#include "Orvi/Home/HomeReading.h"
#include "Orvi/Home/HomeTile.h"
#include "Orvi/Home/StreakRepairPrompt.h"
#include "OrviCore/Concurrency/CancellationToken.h"
#include "OrviCore/Home/HomePacking.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi {

// The home screen's state: the conversations and everything their tiles show, kept current from the
// local store, the outbox, the comment store and the server through the reads; the layout of the
// tiles with its pins, moves and resizes; removing conversations; the streak-repair prompt. A value
// assigned again unchanged announces nothing. Owned by its screen, whose scope holds the model's
// tasks. Main thread.
class HomeModel : public ObservableObject {
    Q_OBJECT
  public:
    using Clock = std::function<int64_t()>;

    static constexpr char offlineError[] = "home_error_offline";
    static constexpr char removeFailedError[] = "home_error_remove";
    static constexpr char repairFailedError[] = "streak_repair_failed";

    // Reads the stored layout at once, so that a list arriving before `start()` never settles over
    // it. The clock defaults to the wall clock.
    explicit HomeModel(std::shared_ptr<HomeReading> reads, Clock now = {});

    const std::vector<Conversation>& conversations() const { return conversations_; }
    bool loaded() const { return loaded_; }
    const std::optional<std::string>& partner() const { return sources_.partner; }
    bool partnerAttention() const { return partnerAttention_; }
    bool friendAttention() const { return friendAttention_; }
    const HomeTileSources& sources() const { return sources_; }
    const HomeLayoutChoices& layout() const { return layout_; }
    const std::optional<std::string>& removing() const { return removing_; }
    const std::optional<std::string>& removeError() const { return removeError_; }
    const std::optional<StreakRepairPrompt>& streakRepair() const { return streakRepair_; }
    const std::set<std::string>& leaving() const { return leaving_; }
    bool picturing() const { return picturing_; }

    // Loading: the cached list first, then the server's.
    QCoro::Task<> start();
    QCoro::Task<> refresh();
    // Never two passes at once: calls during a pass return at once and cause one more pass.
    QCoro::Task<> refreshPictures();
    // Each runs until its stream ends or `cancel` is cancelled.
    QCoro::Task<> followConversations(CancellationToken cancel);
    QCoro::Task<> followOutbox(CancellationToken cancel);
    QCoro::Task<> followComments(CancellationToken cancel);

    // The tiles without the groups being left, the partner's first; kept until what they read changes.
    const std::vector<HomeTile>& tiles() const;
    const HomeSettlement& settlement() const;
    bool isPinned(const std::string& id) const { return layout_.pins.contains(id); }
    // Pins the tile at the place as given; a tile of the same size alone under the place swaps to
    // the moved tile's old place.
    void pin(const std::string& id, int64_t page, int64_t column, int64_t row, int64_t now);
    void unpin(const std::string& id);
    std::vector<TilePlacement> previewResize(const std::string& id, TileSize size, int64_t page,
                                             int64_t column, int64_t row) const;
    void resize(const std::string& id, TileSize size, int64_t page, int64_t column, int64_t row);
    // Writes back what settling changed of the spots and automatic sizes; nothing before the first load.
    void settleAndSave();

    // Forgets an inaccessible conversation, leaves a group or deletes a direct conversation; one at a
    // time. A failure is shown through `removeError`.
    QCoro::Task<> remove(Conversation conversation);
    void dismissRemoveError() { assign(removeError_, std::nullopt); }

    // Opens a prompt for a conversation with a streak and loads the count of repairs left.
    QCoro::Task<> openStreakRepair(Conversation conversation);
    // Repairs the prompt's streak; ends at once without a prompt or while a repair is in flight.
    QCoro::Task<> confirmStreakRepair();
    void setStreakRepair(std::optional<StreakRepairPrompt> prompt) {
        assign(streakRepair_, std::move(prompt));
    }

  private:
    // Assigns a field the tiles are built from.
    template <class T, class U> void assignTileInput(T& field, U&& value) {
        if (assign(field, std::forward<U>(value))) {
            forgetTiles();
        }
    }
    void forgetTiles() const;
    void layoutChanged();
    void saveLayout() { reads_->saveLayout(layout_); }
    std::vector<std::string> tileIds() const;
    std::optional<std::string> partnerTileId() const;
    std::optional<TilePlacement> placementOf(const std::string& id) const;
    std::optional<TilePlacement> swapPartner(const TilePlacement& moved, int64_t page, int64_t column,
                                             int64_t row) const;
    QCoro::Task<> picturePass();
    // Whether the list's newest drawing of `conversation` is older than `posted`, held here, the
    // first time that is asked of `posted`.
    bool listPredates(const Conversation& conversation, const LatestNote& posted);
    QCoro::Task<> repair(StreakRepairPrompt prompt);

    std::shared_ptr<HomeReading> reads_;
    Clock now_;
    std::vector<Conversation> conversations_;
    bool loaded_ = false;
    bool partnerAttention_ = false;
    bool friendAttention_ = false;
    HomeTileSources sources_;
    HomeLayoutChoices layout_;
    std::optional<std::string> removing_;
    std::optional<std::string> removeError_;
    std::optional<StreakRepairPrompt> streakRepair_;
    std::set<std::string> leaving_;
    bool picturing_ = false;
    bool picturesAgain_ = false;
    // The drawings held here that the conversation list was asked for again after, by revision.
    std::set<std::string> listAskedAfter_;
    mutable std::optional<std::vector<HomeTile>> tiles_;
    mutable std::optional<HomeSettlement> settlement_;
};

} // namespace orvi
