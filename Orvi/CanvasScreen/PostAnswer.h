#pragma once

#include "Orvi/Domain/EntityID.h"

#include <optional>

namespace orvi {

// The answer of one send, shared by the task that posts and the one that waits for it: none while
// pending, then the conversation that received the drawing or none when nothing was posted.
// Main thread.
struct PostAnswer {
    std::optional<std::optional<EntityID<ConversationKind>>> value;

    bool pending() const { return !value.has_value(); }
};

} // namespace orvi
