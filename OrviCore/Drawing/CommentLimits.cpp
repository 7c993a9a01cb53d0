#include "OrviCore/Drawing/CommentLimits.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace orvi {

namespace {

bool isBlank(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t start = 0; start < text.size();) {
        // One code point at a time through a window of at most four bytes, so any length is safe.
        const auto window = static_cast<int32_t>(std::min<size_t>(text.size() - start, U8_MAX_LENGTH));
        int32_t offset = 0;
        UChar32 c = 0;
        U8_NEXT(bytes + start, offset, window, c);
        if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) {
            return false;
        }
        start += static_cast<size_t>(offset);
    }
    return true;
}

} // namespace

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
    if (isBlank(text)) {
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
