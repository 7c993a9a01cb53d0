#pragma once

#include "OrviCore/Drawing/NoteComment.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvi {

enum class CommentRejection { blank, tooLong };

namespace CommentLimits {

inline constexpr int64_t maxGraphemes = 280;
inline constexpr int64_t maxBytes = 8192;
inline constexpr int64_t maxLiveComments = 100;
inline constexpr int64_t maxLiveBytes = 131072;

// User-perceived characters (extended grapheme clusters).
int64_t graphemes(std::string_view text);
// UTF-8 bytes.
inline int64_t bytes(std::string_view text) {
    return static_cast<int64_t>(text.size());
}
// None when the text may be sent: blank (empty or only white space) comes before too long, and
// surrounding white space counts.
std::optional<CommentRejection> rejection(std::string_view text);

} // namespace CommentLimits

// One device present in a live room, as the comment rules see it.
struct LivePeer {
    std::string userId;
    bool supportsComments = false;
    std::string deviceId;

    friend bool operator==(const LivePeer&, const LivePeer&) = default;
};

namespace LiveCommentPolicy {

// True when some other user's device in the room can receive comments.
bool canCompose(std::string_view selfUserId, const std::vector<LivePeer>& peers);
// Whether the room can hold one more comment with this body.
bool fits(const std::vector<NoteComment>& held, std::string_view incoming);

} // namespace LiveCommentPolicy

} // namespace orvi
