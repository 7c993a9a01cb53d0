#pragma once

#include "Orvi/Domain/EntityID.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// One revision of a note.
struct Revision {
    EntityID<RevisionKind> revisionId{};
    EntityID<NoteKind> noteId{};
    int64_t sequence = 0;     // from 1
    int64_t baseSequence = 0; // the revision it was drawn on; 0 for the first
    std::string authorUserId{};
    std::string authorDeviceId{};
    // The live session and room it was committed from, when it came from live drawing.
    std::optional<std::string> liveSessionId{};
    std::optional<std::string> roomId{};
    std::string contentHash{};
    int64_t createdAt = 0;
    std::optional<std::vector<std::string>> acceptedCommentIds{};

    friend bool operator==(const Revision&, const Revision&) = default;
};

} // namespace orvi
