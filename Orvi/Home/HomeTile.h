#pragma once

#include "Orvi/Domain/Conversation.h"
#include "Orvi/Domain/Note.h"
#include "OrviCore/Drawing/NoteComment.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// The picture of a drawing that still waits in the outbox.
struct PendingPicture {
    EntityID<NoteKind> noteId;
    std::filesystem::path picture;
    int64_t updatedAt = 0; // the note's update time when the picture was found

    friend bool operator==(const PendingPicture&, const PendingPicture&) = default;
};

// The newest unread comment on a tile's drawing.
struct CommentHint {
    std::optional<std::string> authorName; // only in groups
    std::string preview;

    friend bool operator==(const CommentHint&, const CommentHint&) = default;
};

// Everything the home screen shows for one conversation.
struct HomeTile {
    Conversation conversation;
    std::string title; // `displayTitle` for the user
    bool isPartner = false;
    std::optional<LatestNote> latest;
    // The waiting picture when there is one, else the local picture of `latest`.
    std::optional<std::filesystem::path> picture;
    std::optional<PendingPicture> pending;  // never older than `latest`
    std::optional<std::string> drawingName; // a member drawing live now
    std::optional<CommentHint> commentHint;

    const std::string& id() const { return conversation.conversationId.rawValue; }

    friend bool operator==(const HomeTile&, const HomeTile&) = default;
};

// What the tiles are built from besides the conversations, as the home model keeps it.
struct HomeTileSources {
    std::optional<std::string> partner;                     // the partner's user id
    std::map<std::string, LatestNote> localLatest;          // by conversation id
    std::map<std::string, std::filesystem::path> previews;  // by `previewKey`
    std::map<std::string, PendingPicture> pending;          // by conversation id
    std::map<std::string, std::vector<LiveNote>> drawing;   // by conversation id
    std::map<std::string, CommentSummary> commentSummaries; // by note id
    std::map<std::string, int64_t> commentReadAt;           // by note id
    std::optional<std::string> selfUserId;

    friend bool operator==(const HomeTileSources&, const HomeTileSources&) = default;
};

// One tile per conversation: the partner's first, then the latest activity first, then by id.
std::vector<HomeTile> homeTiles(const std::vector<Conversation>& conversations,
                                const HomeTileSources& sources);

// The key of a revision's picture: the note id, ":", the revision id.
std::string previewKey(const LatestNote& latest);

// The conversation's name unless it is blank; else its members' names, the user's own left out
// unless the user is the only member; else the unnamed text.
std::string displayTitle(const Conversation& conversation, const std::optional<std::string>& selfUserId);

// The text key of taking the conversation off home: removing an inaccessible one, leaving a group,
// deleting a direct conversation.
const char* removeTitleKey(const Conversation& conversation);

// The newest note that has a posted revision; on equal times the first in the list.
std::optional<LatestNote> newestPostedNote(const std::vector<Note>& notes);

} // namespace orvi
