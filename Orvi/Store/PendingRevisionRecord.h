#pragma once

#include "Orvi/Domain/EntityID.h"
#include "OrviCore/Support/RawValues.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvi {

// Where an unsent revision of the outbox stands.
enum class PendingState { queued, sending, blocked };

template <> struct RawValues<PendingState> {
    static constexpr std::array<std::string_view, 3> values{"QUEUED", "SENDING", "BLOCKED"};
};

// One unsent revision of the outbox.
struct PendingRevisionRecord {
    std::string pendingId;
    EntityID<NoteKind> noteId;
    int64_t baseSequence = 0;
    std::string payload; // the encoded revision, in the outbox's format
    PendingState state = PendingState::queued;
    int64_t attempts = 0;
    std::optional<std::string> lastFailure{};
    std::optional<std::string> liveSessionId{};
    std::optional<std::string> roomId{};
    int64_t createdAt = 0;
    int64_t updatedAt = 0;

    friend bool operator==(const PendingRevisionRecord&, const PendingRevisionRecord&) = default;
};

// One saved canvas draft.
struct DraftRecord {
    std::string draftKey;
    std::string payload; // the encoded draft
    int64_t updatedAt = 0;

    friend bool operator==(const DraftRecord&, const DraftRecord&) = default;
};

} // namespace orvi
