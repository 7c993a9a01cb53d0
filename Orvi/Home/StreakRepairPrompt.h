#pragma once

#include "Orvi/Domain/EntityID.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace orvi {

// The state of one streak-repair prompt, and what its two alerts show of it.
struct StreakRepairPrompt {
    EntityID<ConversationKind> conversationId;
    std::string name;                   // the conversation's title
    int64_t days = 0;                   // when the prompt was opened
    bool loaded = false;                // the count of repairs left has been fetched
    std::optional<int64_t> repairsLeft; // none when the server gives no count
    bool busy = false;                  // a repair is in flight
    bool failed = false;                // the last repair failed, not for want of repairs

    static constexpr char repairsUsedCode[] = "STREAK_REPAIRS_USED";

    // The prompt asks to repair: loaded, not busy, and repairs left unknown or above 0.
    bool showsPrompt() const { return loaded && !busy && repairsLeft != 0; }
    // No repairs are left.
    bool showsUsedUp() const { return repairsLeft == 0; }

    QString title() const;
    // The count of repairs left, and the failure after a blank line when the last repair failed.
    QString message() const;

    friend bool operator==(const StreakRepairPrompt&, const StreakRepairPrompt&) = default;
};

} // namespace orvi
