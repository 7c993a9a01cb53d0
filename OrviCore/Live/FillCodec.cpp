#include "OrviCore/Live/FillCodec.h"

#include "OrviCore/Live/ByteChunks.h"
#include "OrviCore/Support/Sha256.h"
#include "OrviCore/Wire/FillContours.h"
#include "OrviCore/Wire/FillGeometryCompression.h"

namespace orvi::FillCodec {

namespace {

// The most pieces a piece may claim: one more than the largest geometry needs, so that a sender
// that rounds differently is judged by the assembly rather than here.
constexpr int64_t maximumChunkCount = 65;

struct Geometry {
    uint32_t kind = maskKind;
    std::vector<uint8_t> bytes;
    Sha256::Digest hash{};
};

Geometry geometry(const Fill& fill, const std::set<uint32_t>& peerReads) {
    if (peerReads.contains(deflatedKind)) {
        if (auto deflated = FillGeometryCompression::deflate(fill.packedMask)) {
            return {deflatedKind, std::move(*deflated), Sha256::digest(fill.packedMask)};
        }
    }
    if (peerReads.contains(contourKind)) {
        auto contours = FillContours::encode(fill.packedMask, fill.gridWidth, fill.gridHeight, true);
        if (contours) {
            const auto rebuilt = FillContours::decode(*contours, fill.gridWidth, fill.gridHeight);
            if (rebuilt && *rebuilt == fill.packedMask) {
                const auto hash = Sha256::digest(*contours);
                return {contourKind, std::move(*contours), hash};
            }
        }
    }
    return {maskKind, fill.packedMask, Sha256::digest(fill.packedMask)};
}

} // namespace

int64_t chunkCount(int64_t totalBytes) {
    return ByteChunks::count(totalBytes, chunkBytes);
}

std::vector<Frame> frames(const Fill& fill, const std::set<uint32_t>& peerReads) {
    const Geometry chosen = geometry(fill, peerReads);
    const auto total = static_cast<int64_t>(chosen.bytes.size());
    if (total == 0 || total > maximumGeometryBytes) {
        return {};
    }
    const int64_t count = chunkCount(total);
    std::vector<Frame> result;
    result.reserve(static_cast<size_t>(count + 1));
    result.emplace_back(LiveWire::FillBegin{
        fill.fillID, static_cast<uint32_t>(fill.gridWidth), static_cast<uint32_t>(fill.gridHeight),
        fill.algorithmVersion, fill.colorARGB, chosen.kind, static_cast<uint32_t>(total),
        std::vector<uint8_t>(chosen.hash.begin(), chosen.hash.end()), static_cast<uint32_t>(count),
        fill.authorUserID, fill.authorDeviceID});
    for (int64_t index = 0; index < count; ++index) {
        const auto piece = ByteChunks::piece(chosen.bytes, index, chunkBytes);
        result.emplace_back(LiveWire::FillChunk{fill.fillID, static_cast<uint32_t>(index),
                                                static_cast<uint32_t>(count),
                                                std::vector<uint8_t>(piece.begin(), piece.end())});
    }
    return result;
}

LiveWire::Envelope encode(const Frame& frame, LiveWire::Envelope into) {
    into.payload =
        std::visit([](const auto& message) { return LiveWire::Envelope::OneOf_Payload(message); }, frame);
    return into;
}

LiveWire::Envelope withdraw(const std::string& fillId, LiveWire::Envelope into) {
    into.payload = LiveWire::FillWithdraw{fillId};
    return into;
}

std::optional<LiveWire::FillBegin> decodeBegin(const LiveWire::Envelope& envelope) {
    const auto* begin = envelope.payloadAs<LiveWire::FillBegin>();
    if (!begin || begin->fillId.empty() || begin->authorUserId.empty() || begin->authorDeviceId.empty() ||
        !Fill::supportsAlgorithmVersion(begin->algorithmVersion) ||
        begin->sha256.size() != Sha256::Digest().size() || begin->geometryKind < contourKind ||
        begin->geometryKind > deflatedKind || begin->totalBytes < 1 ||
        begin->totalBytes > maximumGeometryBytes || begin->chunkCount != chunkCount(begin->totalBytes) ||
        !gridSideFits(begin->gridWidth) || !gridSideFits(begin->gridHeight)) {
        return std::nullopt;
    }
    const int64_t cells = int64_t{begin->gridWidth} * begin->gridHeight;
    if (begin->geometryKind == maskKind && begin->totalBytes != (cells + 7) / 8) {
        return std::nullopt;
    }
    return *begin;
}

std::optional<LiveWire::FillChunk> decodeChunk(const LiveWire::Envelope& envelope) {
    const auto* chunk = envelope.payloadAs<LiveWire::FillChunk>();
    if (!chunk || chunk->fillId.empty() || chunk->count < 1 || chunk->count > maximumChunkCount ||
        chunk->index >= chunk->count || chunk->data.empty() ||
        static_cast<int64_t>(chunk->data.size()) > chunkBytes) {
        return std::nullopt;
    }
    return *chunk;
}

} // namespace orvi::FillCodec
