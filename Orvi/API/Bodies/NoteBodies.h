#pragma once

#include "Orvi/API/Bodies/Body.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Creating and reading notes. A background colour travels as its ARGB value read as a signed
// 32-bit integer (`json::signedColor`), so opaque white is -1.
namespace orvi::api {

// A photo or paper background names its uploaded media, a plain colour gives the colour, a blank
// one neither; `live` is true or left out.
struct CreateNoteRequestDTO {
    static constexpr bool requestOnly = true;
    std::optional<std::string> backgroundMediaId{};
    std::optional<int32_t> backgroundColor{};
    std::optional<bool> live{};

    friend bool operator==(const CreateNoteRequestDTO&, const CreateNoteRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("backgroundMediaId", self.backgroundMediaId);
        visit("backgroundColor", self.backgroundColor);
        visit("live", self.live);
    }
};

struct LiveNoteStateDTO {
    std::string startedByUserId{};
    int64_t startedAt = 0;
    bool ended = false;

    friend bool operator==(const LiveNoteStateDTO&, const LiveNoteStateDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("startedByUserId", self.startedByUserId);
        visit("startedAt", self.startedAt);
        visit("ended", self.ended, false);
    }
};

struct LatestCommentDTO {
    std::string commentId{};
    std::optional<int64_t> sequence{};
    std::string authorUserId{};
    std::string preview{};
    int64_t createdAt = 0;

    friend bool operator==(const LatestCommentDTO&, const LatestCommentDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("commentId", self.commentId);
        visit("sequence", self.sequence);
        visit("authorUserId", self.authorUserId);
        visit("preview", self.preview);
        visit("createdAt", self.createdAt);
    }
};

// A note's comment count and its latest comment.
struct CommentSummaryDTO {
    int64_t count = 0;
    LatestCommentDTO latest{};

    friend bool operator==(const CommentSummaryDTO&, const CommentSummaryDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("count", self.count);
        visit("latest", self.latest);
    }
};

struct NoteDTO {
    std::string noteId{};
    std::string conversationId{};
    std::string creatorUserId{};
    std::optional<std::string> backgroundMediaId{};
    std::optional<int32_t> backgroundColor{};
    std::optional<std::string> currentRevisionId{};
    int64_t currentSequence = 0;
    int64_t createdAt = 0;
    int64_t updatedAt = 0;
    std::optional<LiveNoteStateDTO> live{};
    std::optional<bool> backgroundIsPaper{};
    std::optional<CommentSummaryDTO> comments{};

    friend bool operator==(const NoteDTO&, const NoteDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("noteId", self.noteId);
        visit("conversationId", self.conversationId);
        visit("creatorUserId", self.creatorUserId);
        visit("backgroundMediaId", self.backgroundMediaId);
        visit("backgroundColor", self.backgroundColor);
        visit("currentRevisionId", self.currentRevisionId);
        visit("currentSequence", self.currentSequence);
        visit("createdAt", self.createdAt);
        visit("updatedAt", self.updatedAt);
        visit("live", self.live);
        visit("backgroundIsPaper", self.backgroundIsPaper);
        visit("comments", self.comments);
    }
};

struct NoteListDTO {
    std::vector<NoteDTO> notes{};

    friend bool operator==(const NoteListDTO&, const NoteListDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("notes", self.notes, {});
    }
};

} // namespace orvi::api
