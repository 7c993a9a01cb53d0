#include "OrviCore/Live/CandidatePayload.h"

#include <limits>

namespace orvi::CandidatePayload {

namespace {

// A decimal signed 32-bit number with an optional sign; 0 for anything else.
int32_t lineIndex(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return 0;
    }
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9') {
            return 0;
        }
        magnitude = magnitude * 10 + (digit - '0');
        if (magnitude > limit) {
            return 0;
        }
    }
    const int64_t value = negative ? -magnitude : magnitude;
    return value > std::numeric_limits<int32_t>::max() ? 0 : static_cast<int32_t>(value);
}

} // namespace

std::string line(const std::optional<std::string>& sdpMid, int32_t sdpMLineIndex,
                 std::string_view candidate) {
    std::string result = sdpMid.value_or("null");
    result += '|';
    result += std::to_string(sdpMLineIndex);
    result += '|';
    result += candidate;
    return result;
}

std::optional<Candidate> parse(std::string_view line) {
    const size_t first = line.find('|');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t second = line.find('|', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view mid = line.substr(0, first);
    Candidate result;
    if (!mid.empty() && mid != "null") {
        result.sdpMid = std::string(mid);
    }
    result.sdpMLineIndex = lineIndex(line.substr(first + 1, second - first - 1));
    result.candidate = std::string(line.substr(second + 1));
    return result;
}

std::string encode(std::span<const std::string> lines) {
    std::string result(batchPrefix);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            result += '\n';
        }
        result += lines[i];
    }
    return result;
}

std::vector<std::string> decode(std::string_view payload) {
    if (!payload.starts_with(batchPrefix)) {
        return {std::string(payload)};
    }
    payload.remove_prefix(batchPrefix.size());
    std::vector<std::string> lines;
    while (!payload.empty()) {
        const size_t end = payload.find('\n');
        const std::string_view piece = payload.substr(0, end);
        if (!piece.empty()) {
            lines.emplace_back(piece);
        }
        if (end == std::string_view::npos) {
            break;
        }
        payload.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace orvi::CandidatePayload
