#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace orvi {

// Why no subject mask came: the picture or the answer cannot be used (no subject, nearly all of it a
// subject, rows that do not hold the picture), or the segmentation library failed with its own text.
struct SegmentationError {
    enum class Kind { malformed, failed };
    Kind kind = Kind::malformed;
    std::string message;

    friend bool operator==(const SegmentationError&, const SegmentationError&) = default;
};

// The subject of a picture as one coverage value a pixel, rows from the top: 1 subject, 0 background,
// soft values on its edges. A picture with transparent pixels is cut along its own alpha; an opaque
// one by a seeded GrabCut at a small working size from a rectangle inset by 5 %, scaled back and
// softened along the picture's edges by a guided filter, so a picture always gives the same mask.
// Safe on any thread; it keeps no state.
namespace SubjectSegmenter {

inline constexpr int shortestWorkingEdge = 256;
inline constexpr int longestWorkingEdge = 320;
inline constexpr double inset = 0.05;
inline constexpr int iterations = 5;
// OpenCV's random generator starts here at every call.
inline constexpr uint64_t seed = 0x5EED5EED;
// Less than this share of the picture, or more than the other, is no subject.
inline constexpr double leastSubject = 0.005;
inline constexpr double mostSubject = 0.95;

// `pixels` holds `height` rows `bytesPerRow` apart of premultiplied 32-bit ARGB words in native
// order (the layout of Cairo's and Qt's premultiplied images).
std::expected<std::vector<float>, SegmentationError> subjectMask(std::span<const uint8_t> pixels, int width,
                                                                 int height, int64_t bytesPerRow);

} // namespace SubjectSegmenter

} // namespace orvi
