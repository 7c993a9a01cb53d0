#include "Orvi/Conversations/NoteCards.h"

#include <algorithm>

namespace orvi::NoteCards {

namespace {

template <class Map> const typename Map::mapped_type* entry(const Map& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

// The moment a card sorts by: never before 0, and while posting not before its newest queued row.
int64_t sortTime(const NoteCard& card, const PendingByNote& pending) {
    int64_t floor = 0;
    if (card.posting) {
        if (const auto* rows = entry(pending, card.note.noteId.rawValue)) {
            floor = rows->newestCreatedAt;
        }
    }
    return std::max(card.note.updatedAt, floor);
}

NoteCard makeCard(const Note& note, const NoteCardSources& sources, const PendingByNote& pending) {
    NoteCard card{.note = note, .imageGeneration = sources.generation};
    if (const auto* rows = entry(pending, note.noteId.rawValue)) {
        card.failed = rows->blocked;
        card.posting = !rows->blocked;
    }
    if (const auto* picture = entry(sources.pictures, note.noteId.rawValue)) {
        card.picture = *picture;
    }
    if (const auto* drawing = entry(sources.inProgress, note.noteId.rawValue)) {
        card.inProgress = *drawing;
    }
    if (const auto* names = entry(sources.contributors, note.noteId.rawValue)) {
        card.contributors = *names;
    }
    if (const auto* loaded = entry(sources.earlier, note.noteId.rawValue);
        loaded && loaded->revisionId == note.currentRevisionId) {
        card.earlier = loaded->pictures;
    }
    return card;
}

} // namespace

PendingByNote pendingByNote(const std::vector<PendingRevisionRecord>& pending) {
    PendingByNote byNote;
    for (const PendingRevisionRecord& row : pending) {
        auto [found, first] = byNote.try_emplace(row.noteId, Pending{false, row.createdAt});
        Pending& note = found->second;
        note.blocked = note.blocked || row.state == PendingState::blocked;
        if (!first) {
            note.newestCreatedAt = std::max(note.newestCreatedAt, row.createdAt);
        }
    }
    return byNote;
}

bool precedes(const NoteCard& a, const NoteCard& b, const PendingByNote& pending) {
    const int64_t timeA = sortTime(a, pending);
    const int64_t timeB = sortTime(b, pending);
    if (timeA != timeB) {
        return timeA > timeB;
    }
    return a.note.createdAt > b.note.createdAt;
}

std::vector<NoteCard> assemble(const NoteCardSources& sources) {
    const PendingByNote pending = pendingByNote(sources.pending);
    std::vector<NoteCard> cards;
    cards.reserve(sources.notes.size());
    for (const Note& note : sources.notes) {
        cards.push_back(makeCard(note, sources, pending));
    }
    std::ranges::stable_sort(
        cards, [&pending](const NoteCard& a, const NoteCard& b) { return precedes(a, b, pending); });
    return cards;
}

} // namespace orvi::NoteCards
