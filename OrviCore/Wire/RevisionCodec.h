#pragma once

#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Wire/RevisionPayload.h"

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace orvi {

// The content of one received revision delta.
struct DecodedRevision {
    CanvasAspectRatio aspectRatio;
    std::vector<Mark> marks; // in the order of the delta's operations

    friend bool operator==(const DecodedRevision&, const DecodedRevision&) = default;
};

// Marks to revision delta bytes and back. A delta states the lowest format version whose content
// rules admit everything in it, and a reader refuses content newer than the version stated.
namespace RevisionCodec {

// One operation per mark, except eraser strokes, which are left out. Pictures are numbered 0, 1, …
// in mark order and travel beside the delta as parts; each distinct brush recipe is listed once.
std::vector<uint8_t> encode(CanvasAspectRatio aspectRatio, const std::vector<Mark>& marks);

// The marks of a delta, or the first refusal. A damaged stroke, picture or text is dropped
// quietly; a damaged fill, restyle or shape, or content newer than the delta's version, refuses it.
std::expected<DecodedRevision, RevisionPayload::Refusal> decode(std::span<const uint8_t> bytes);

// 1 to 8: the highest requirement of any mark, 1 for none.
uint32_t formatVersion(const std::vector<Mark>& marks);

// The picture id of revision part `partIndex`: "sticker-0", "sticker-1", …
std::string stickerImageID(uint32_t partIndex);

} // namespace RevisionCodec

} // namespace orvi
