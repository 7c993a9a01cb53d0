#pragma once

#include "Orvi/Conversations/EarlierPicture.h"
#include "Orvi/Conversations/InProgress.h"
#include "Orvi/Domain/Note.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// What one card of the conversation's list shows of its note; one card per entry of the notes, so
// one note listed twice gives two cards with one id.
struct NoteCard {
    Note note{};
    // The current composite picture.
    std::optional<std::filesystem::path> picture{};
    // Revisions of the note wait in the outbox and none of them is blocked.
    bool posting = false;
    // A revision of the note could not be sent and waits for the user.
    bool failed = false;
    std::optional<InProgress> inProgress{};
    // The names of those who drew on it, when at least two did.
    std::vector<std::string> contributors{};
    // The picture generation the card was built at: every local refresh makes every card new.
    int64_t imageGeneration = 0;
    // The pictures of earlier revisions, newest first, once asked for; only those loaded for the
    // note's current revision.
    std::vector<EarlierPicture> earlier{};

    const std::string& id() const { return note.noteId.rawValue; }

    friend bool operator==(const NoteCard&, const NoteCard&) = default;
};

} // namespace orvi
