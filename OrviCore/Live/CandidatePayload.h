#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// ICE candidates as signalling text: one line per candidate, "mid|index|candidate", and batches of
// lines behind the prefix "ice-batch:", one line feed between lines.
namespace orvi::CandidatePayload {

inline constexpr std::string_view batchPrefix = "ice-batch:";

struct Candidate {
    std::optional<std::string> sdpMid;
    int32_t sdpMLineIndex = 0;
    std::string candidate;
    friend bool operator==(const Candidate&, const Candidate&) = default;
};

// A missing mid is written "null"; the candidate text goes unchanged and may hold "|" itself.
std::string line(const std::optional<std::string>& sdpMid, int32_t sdpMLineIndex, std::string_view candidate);

// None for fewer than two bars. An empty or "null" mid is none; an index that is no signed 32-bit
// decimal number reads as 0; everything after the second bar is the candidate.
std::optional<Candidate> parse(std::string_view line);

std::string encode(std::span<const std::string> lines);

// The lines of a batch, empty ones left out; a text without the prefix is one unbatched line.
std::vector<std::string> decode(std::string_view payload);

} // namespace orvi::CandidatePayload
