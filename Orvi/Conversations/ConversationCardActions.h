#pragma once

#include "Orvi/Domain/Route.h"
#include "OrviCore/Canvas/HistorySwipe.h"

#include <cstddef>
#include <optional>
#include <string>

namespace orvi {

// What the conversation list's cards do, decided from the screen's state at the moment they act.
namespace conversationCardActions {

// What the screen knows when a card acts.
struct State {
    bool choosing = false;     // notes are chosen
    bool inaccessible = false; // the conversation says it can no longer be drawn in
    bool deleting = false;     // the card's note is being deleted
    bool failed = false;       // a revision of the card's note could not be sent
};

// A tap on a note card.
enum class Tap { nothing, toggleChoice, retrySending, open };
Tap tap(const State& state);
// Where a tap opens the note: its history in an inaccessible conversation, else the note; none
// for an identifier that is not canonical.
std::optional<Route> openRoute(const std::string& noteId, bool inaccessible);
// The comments of the note, unless choosing, inaccessible or not canonical.
std::optional<Route> commentsRoute(const std::string& noteId, const State& state);
// The history at the revision, when it is canonical; none for a note that is not.
std::optional<Route> historyRoute(const std::string& noteId, const std::optional<std::string>& revision);
// A live note, when its identifier is canonical.
std::optional<Route> joinRoute(const std::string& noteId);

// A tap on the unsent new note's card: nothing while posting or inaccessible, the canvas when
// nothing failed, else a retry of the post.
enum class DraftTap { nothing, openCanvas, retryPost };
DraftTap draftTap(bool posting, bool inaccessible, bool failed);

// The column of the note card at `index` of the cards, behind the posting card when it shows.
GridColumn column(size_t index, bool postingShown);

} // namespace conversationCardActions

} // namespace orvi
