#pragma once

#include "Orvi/Conversations/InProgress.h"
#include "Orvi/Conversations/LoadedEarlierPictures.h"
#include "Orvi/Conversations/NoteCard.h"
#include "Orvi/Domain/Note.h"
#include "Orvi/Store/PendingRevisionRecord.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvi {

// What the cards of a conversation are built from; everything but the notes keyed by note id.
struct NoteCardSources {
    const std::vector<Note>& notes;
    // Every row of the outbox, of any note and in any state.
    const std::vector<PendingRevisionRecord>& pending;
    const std::map<std::string, std::filesystem::path>& pictures;
    const std::map<std::string, InProgress>& inProgress;
    const std::map<std::string, std::vector<std::string>>& contributors;
    const std::map<std::string, LoadedEarlierPictures>& earlier;
    int64_t generation = 0;
};

namespace NoteCards {

// Per note with rows in the outbox: whether one is blocked, and the newest row's queue time.
struct Pending {
    bool blocked = false;
    int64_t newestCreatedAt = 0;
};
using PendingByNote = std::unordered_map<std::string, Pending>;

PendingByNote pendingByNote(const std::vector<PendingRevisionRecord>& pending);

// One card per note, newest first: by the later of the note's update and, while it is being posted,
// its newest queued row (never before 0), then by creation; the notes' order breaks ties.
std::vector<NoteCard> assemble(const NoteCardSources& sources);

// Whether `a` comes before `b` in the list.
bool precedes(const NoteCard& a, const NoteCard& b, const PendingByNote& pending);

} // namespace NoteCards

} // namespace orvi
