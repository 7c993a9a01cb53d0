#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvi {

// A comment's delivery state; its raw value is the case name.
enum class CommentState { live, captured, queued, blocked, saved };

inline constexpr std::array<CommentState, 5> allCommentStates{CommentState::live, CommentState::captured,
                                                              CommentState::queued, CommentState::blocked,
                                                              CommentState::saved};

std::string_view rawValue(CommentState state);
// Exact and case-sensitive: "Live" is none.
std::optional<CommentState> commentStateNamed(std::string_view rawValue);

// One short text comment on a note; lists identify it by `commentId`.
struct NoteComment {
    std::string noteId;
    std::string commentId;
    std::string authorUserId;
    std::string authorDeviceId;
    std::string body;
    int64_t clientCreatedAt = 0; // milliseconds, on the author's device
    CommentState state = CommentState::saved;
    std::optional<int64_t> sequence;   // in the thread, once assigned
    std::optional<std::string> roomId; // the live room it was written in

    friend bool operator==(const NoteComment&, const NoteComment&) = default;
};

// The thread summary of one note.
struct CommentSummary {
    std::string noteId;
    int64_t count = 0;
    std::string latestCommentId;
    std::string latestAuthorUserId;
    std::string latestPreview;
    int64_t latestCreatedAt = 0;

    friend bool operator==(const CommentSummary&, const CommentSummary&) = default;
};

} // namespace orvi
