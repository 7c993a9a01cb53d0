#pragma once

#include "Orvi/Domain/Route.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace orvi {

class CardArrivals;
class ConversationModel;
class DraftCard;
class LazyGrid;
class LiveNoteCard;

// The conversation's notes under its header: a card per live note someone is drawing and the
// unsent new note's card, full width, then the two-column grid of the note being posted and one
// card per note, built only near the view. Pulling it down reloads the notes. Every card acts
// through the model and the screen's `open`, deciding on the state at the moment it acts.
class ConversationNoteList : public QWidget, public HeldWork {
    Q_OBJECT
  public:
    static constexpr char postingItem[] = "\x01posting";

    ConversationNoteList(ConversationModel& model, std::shared_ptr<CardArrivals> arrivals,
                         std::function<void(const Route&)> open, QWidget* parent = nullptr);

    // Brings every card up to date with the model and the screen's clock.
    void refresh(int64_t nowMillis);
    LazyGrid* grid() const { return grid_; }
    void endWork() override { tasks_.end(); }
    const std::optional<std::string>& swiping() const { return swiping_; }

  private:
    QWidget* makeCell(size_t index);
    void updateCell(QWidget* cell, size_t index);
    bool postingShown() const;
    bool inaccessible() const;
    void refreshHeader();
    void openCard(const std::string& noteId);
    void openDraft();

    ConversationModel& model_;
    std::shared_ptr<CardArrivals> arrivals_;
    std::function<void(const Route&)> open_;
    LazyGrid* grid_;
    QWidget* header_;
    std::map<std::string, LiveNoteCard*> live_;
    DraftCard* draft_ = nullptr;
    std::optional<std::string> swiping_;
    int64_t now_ = 0;
    TaskScope tasks_;
};

} // namespace orvi
