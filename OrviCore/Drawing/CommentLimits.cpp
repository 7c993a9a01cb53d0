#include "OrviCore/Drawing/CommentLimits.h"

#include "OrviCore/Drawing/BlankText.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

namespace orvi {

int64_t CommentLimits::graphemes(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, decltype(&utext_close)> utf8(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks(
        ubrk_open(UBRK_CHARACTER, nullptr, nullptr, 0, &status), &ubrk_close);
    if (U_FAILURE(status)) {
        // Without ICU's tables every byte counts, which never lets a long text through.
        return bytes(text);
    }
    ubrk_setUText(breaks.get(), utf8.get(), &status);
    int64_t count = 0;
    while (ubrk_next(breaks.get()) != UBRK_DONE) {
        ++count;
    }
    return count;
}

std::optional<CommentRejection> CommentLimits::rejection(std::string_view text) {
    if (isBlankText(text)) {
        return CommentRejection::blank;
    }
    if (bytes(text) > maxBytes || graphemes(text) > maxGraphemes) {
        return CommentRejection::tooLong;
    }
    return std::nullopt;
}

bool LiveCommentPolicy::canCompose(std::string_view selfUserId, const std::vector<LivePeer>& peers) {
    return std::ranges::any_of(peers, [selfUserId](const LivePeer& peer) {
        return peer.userId != selfUserId && peer.supportsComments;
    });
}

bool LiveCommentPolicy::fits(const std::vector<NoteComment>& held, std::string_view incoming) {
    if (static_cast<int64_t>(held.size()) >= CommentLimits::maxLiveComments) {
        return false;
    }
    int64_t total = CommentLimits::bytes(incoming);
    for (const NoteComment& comment : held) {
        total += CommentLimits::bytes(comment.body);
    }
    return total <= CommentLimits::maxLiveBytes;
}

} // namespace orvi
