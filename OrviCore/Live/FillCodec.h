#pragma once

#include "OrviCore/Drawing/Fill.h"
#include "OrviCore/Wire/LiveWireEnvelope.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

// A fill onto the live channel: one begin that describes it and hashes its geometry, then the
// geometry in pieces, in the first form the peer reads of deflated mask, contours and plain mask.
namespace orvi::FillCodec {

inline constexpr int64_t chunkBytes = 16384;
inline constexpr int64_t maximumGeometryBytes = 1048576;
inline constexpr int64_t maximumPending = 8;
inline constexpr uint32_t contourKind = 1;
inline constexpr uint32_t maskKind = 2;
inline constexpr uint32_t deflatedKind = 3;
// Announced in the hello: the kinds this build reads besides the mask, which every peer reads.
inline const std::vector<uint32_t> extraReadableKinds{contourKind, deflatedKind};

using Frame = std::variant<LiveWire::FillBegin, LiveWire::FillChunk>;

// The begin and its pieces, in sending order; none when the geometry is empty or over the limit.
// The caller sends only fills whose grid sides fit 32 bits.
std::vector<Frame> frames(const Fill& fill, const std::set<uint32_t>& peerReads);

// `into` with only its payload replaced.
LiveWire::Envelope encode(const Frame& frame, LiveWire::Envelope into);
LiveWire::Envelope withdraw(const std::string& fillId, LiveWire::Envelope into);

// The begin as received, or none unless its ids are given, its algorithm, hash, kind, sizes and
// piece count are ones a sender could have made, and a plain mask has the grid's length.
std::optional<LiveWire::FillBegin> decodeBegin(const LiveWire::Envelope& envelope);
// The piece as received, or none unless it has an id, 1 to 16384 bytes and an index below a count
// of at most 65.
std::optional<LiveWire::FillChunk> decodeChunk(const LiveWire::Envelope& envelope);

// Whether a grid side on the wire is one a fill may have.
constexpr bool gridSideFits(uint32_t side) {
    return side >= 1 && side <= Fill::maxDimension;
}

// How many pieces `totalBytes` geometry bytes make.
int64_t chunkCount(int64_t totalBytes);

} // namespace orvi::FillCodec
