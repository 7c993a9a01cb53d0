#include "OrviLive/LiveRules.h"

#include <algorithm>
#include <cctype>

namespace orvi::LiveRules {

namespace {

// UTF-8 to UTF-16 code units; a malformed sequence counts as one U+FFFD.
std::u16string utf16(std::string_view text) {
    std::u16string units;
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        char32_t point = length == 1   ? lead
                         : length == 2 ? lead & 0x1F
                         : length == 3 ? lead & 0x0F
                                       : lead & 0x07;
        bool valid = length > 0 && at + length <= text.size();
        for (size_t i = 1; valid && i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            valid = (next >> 6) == 0x2;
            point = (point << 6) | (next & 0x3F);
        }
        if (!valid || point > 0x10FFFF) {
            units.push_back(u'\uFFFD');
            ++at;
            continue;
        }
        if (point >= 0x10000) {
            point -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(point));
        }
        at += length;
    }
    return units;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

int64_t nowMillis() {
    return roundedMillis(std::chrono::system_clock::now().time_since_epoch());
}

int64_t roundedMillis(std::chrono::nanoseconds sinceEpoch) {
    const int64_t nanos = sinceEpoch.count();
    const int64_t whole = nanos / 1'000'000;
    const int64_t rest = nanos % 1'000'000;
    if (rest >= 500'000) {
        return whole + 1;
    }
    if (rest <= -500'000) {
        return whole - 1;
    }
    return whole;
}

std::string shortId(std::string_view id) {
    // Characters, not bytes: a multi-byte character is never cut.
    size_t end = 0;
    for (int characters = 0; end < id.size() && characters < 8; ++characters) {
        ++end;
        while (end < id.size() && (static_cast<unsigned char>(id[end]) >> 6) == 0x2) {
            ++end;
        }
    }
    return std::string(id.substr(0, end));
}

std::string lowerCase(std::string_view text) {
    std::string lowered(text);
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    return lowered;
}

bool canReuseIce(const std::optional<IceConfiguration>& ice, int64_t now, const LiveTiming& timing) {
    return ice && ice->expiresAt >= 1 && ice->expiresAt - now > timing.iceReuseMargin;
}

int64_t stepOutRemaining(int64_t now, int64_t until, const LiveTiming& timing) {
    return std::min(timing.stepOutGrace, std::max<int64_t>(0, until - now));
}

int64_t cursorStart(int64_t cursor, const LiveTiming& timing) {
    return std::max<int64_t>(0, cursor - timing.signalCursorGrace);
}

int64_t stepBack(int64_t value) {
    return std::max<int64_t>(0, value - 1);
}

bool precedes(std::string_view first, std::string_view second) {
    return utf16(first) < utf16(second);
}

std::optional<std::string> restartPayload(std::string_view text) {
    if (!text.starts_with(restartPrefix)) {
        return std::nullopt;
    }
    return std::string(text.substr(restartPrefix.size()));
}

std::optional<std::string> candidateType(std::string_view candidateLine) {
    constexpr std::string_view marker = " typ ";
    const size_t at = candidateLine.find(marker);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view rest = candidateLine.substr(at + marker.size());
    const auto end = std::find_if_not(rest.begin(), rest.end(), isLetter);
    if (end == rest.begin()) {
        return std::nullopt;
    }
    return std::string(rest.begin(), end);
}

bool offerStands(int64_t age, const LiveTiming& timing) {
    return age < timing.offerStands;
}

int64_t candidateCount(std::string_view description) {
    constexpr std::string_view marker = "a=candidate:";
    int64_t count = 0;
    for (size_t at = description.find(marker); at != std::string_view::npos;
         at = description.find(marker, at + marker.size())) {
        ++count;
    }
    return count;
}

bool heartbeatLost(int64_t now, int64_t lastSeen, const LiveTiming& timing) {
    return now - lastSeen > timing.heartbeatTimeout;
}

int64_t retryDelay(int64_t attempt, const LiveTiming& timing) {
    return attempt < 2 ? timing.firstEnsureRetry : timing.ensureRetryDelay;
}

bool sameAndEarlier(std::string_view a, int64_t timeA, std::string_view b, int64_t timeB) {
    return a == b && timeB < timeA;
}

bool sameAndUnflagged(std::string_view a, std::string_view b, bool flag) {
    return !a.empty() && a == b && !flag;
}

bool isDeparture(std::string_view reason) {
    return reason != resetReason && reason != restartIceReason;
}

} // namespace orvi::LiveRules
