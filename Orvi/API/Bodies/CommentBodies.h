#pragma once

#include "Orvi/API/Bodies/Body.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reading a note's comments in pages and posting the comments written on the device.
namespace orvi::api {

// One comment sent to the server. The author fields go together: with every comment of a post
// that names a room, and with every comment carried by a revision append.
struct CommentInputDTO {
    static constexpr bool requestOnly = true;
    std::string commentId{};
    std::string body{};
    int64_t clientCreatedAt = 0;
    std::optional<std::string> authorUserId{};
    std::optional<std::string> authorDeviceId{};

    friend bool operator==(const CommentInputDTO&, const CommentInputDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("commentId", self.commentId);
        visit("body", self.body);
        visit("clientCreatedAt", self.clientCreatedAt);
        visit("authorUserId", self.authorUserId);
        visit("authorDeviceId", self.authorDeviceId);
    }
};

struct PostCommentsRequestDTO {
    static constexpr bool requestOnly = true;
    std::vector<CommentInputDTO> comments{};
    std::optional<std::string> roomId{};

    friend bool operator==(const PostCommentsRequestDTO&, const PostCommentsRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("comments", self.comments);
        visit("roomId", self.roomId);
    }
};

struct CommentDTO {
    std::string commentId{};
    int64_t sequence = 0;
    std::string authorUserId{};
    std::string authorDeviceId{};
    std::string body{};
    int64_t clientCreatedAt = 0;
    int64_t createdAt = 0;
    std::optional<std::string> roomId{};

    friend bool operator==(const CommentDTO&, const CommentDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("commentId", self.commentId);
        visit("sequence", self.sequence);
        visit("authorUserId", self.authorUserId);
        visit("authorDeviceId", self.authorDeviceId);
        visit("body", self.body);
        visit("clientCreatedAt", self.clientCreatedAt);
        visit("createdAt", self.createdAt);
        visit("roomId", self.roomId);
    }
};

// One page of a thread; `nextBefore` asks for the next, older page and is absent on the last.
struct CommentPageDTO {
    std::vector<CommentDTO> comments{};
    std::optional<int64_t> nextBefore{};

    friend bool operator==(const CommentPageDTO&, const CommentPageDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("comments", self.comments, {});
        visit("nextBefore", self.nextBefore);
    }
};

struct PostCommentsResponseDTO {
    std::vector<std::string> acceptedCommentIds{};
    std::vector<CommentDTO> comments{};

    friend bool operator==(const PostCommentsResponseDTO&, const PostCommentsResponseDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("acceptedCommentIds", self.acceptedCommentIds, {});
        visit("comments", self.comments, {});
    }
};

} // namespace orvi::api
