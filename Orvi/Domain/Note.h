#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Domain/Revision.h"
#include "OrviCore/Drawing/Drawing.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

struct LiveNoteState {
    std::string startedByUserId{};
    int64_t startedAt = 0;
    bool ended = false;

    friend bool operator==(const LiveNoteState&, const LiveNoteState&) = default;
};

// A note as the app knows it; its drawing lives in its revisions.
struct Note {
    EntityID<NoteKind> noteId{};
    EntityID<ConversationKind> conversationId{};
    std::string creatorUserId{};
    std::optional<std::string> backgroundMediaId{};
    std::optional<int64_t> backgroundColor{}; // 32-bit ARGB
    std::optional<std::string> currentRevisionId{};
    int64_t currentSequence = 0; // 0 while there is no revision
    int64_t createdAt = 0;
    int64_t updatedAt = 0;
    std::optional<LiveNoteState> live{};
    bool backgroundIsPaper = false;

    // Whether `revisions`, in any order, are exactly this note's whole chain: sequences 1 to
    // `currentSequence`, each drawn on the one before, all of this note, the last one current.
    bool isCompleteChain(const std::vector<Revision>& revisions) const;

    friend bool operator==(const Note&, const Note&) = default;
};

struct NoteContent {
    Note note{};
    Drawing drawing{};
    std::optional<std::filesystem::path> backgroundFile{};

    friend bool operator==(const NoteContent&, const NoteContent&) = default;
};

} // namespace orvi
