#include "OrviCore/Live/FillAssembly.h"

#include "OrviCore/Live/FillCodec.h"
#include "OrviCore/Support/ClearBytes.h"
#include "OrviCore/Support/Sha256.h"
#include "OrviCore/Wire/FillContours.h"
#include "OrviCore/Wire/FillGeometryCompression.h"

#include <algorithm>
#include <ranges>

namespace orvi {

namespace {

bool matches(std::span<const uint8_t> bytes, const std::vector<uint8_t>& expected) {
    const Sha256::Digest digest = Sha256::digest(bytes);
    return std::ranges::equal(digest, expected);
}

// The mask that the joined geometry stands for, when its hash agrees.
std::optional<std::vector<uint8_t>> mask(const LiveWire::FillBegin& begin, std::vector<uint8_t> joined,
                                         int64_t maskBytes) {
    switch (begin.geometryKind) {
    case FillCodec::deflatedKind: {
        auto inflated = FillGeometryCompression::inflate(joined, maskBytes);
        if (!inflated || !matches(*inflated, begin.sha256)) {
            return std::nullopt;
        }
        return inflated;
    }
    case FillCodec::contourKind:
        if (!matches(joined, begin.sha256)) {
            return std::nullopt;
        }
        return FillContours::decode(joined, begin.gridWidth, begin.gridHeight);
    case FillCodec::maskKind:
        if (!matches(joined, begin.sha256)) {
            return std::nullopt;
        }
        return joined;
    default:
        return std::nullopt;
    }
}

// Something painted, and the bits past the last cell clear.
bool usableMask(const std::vector<uint8_t>& mask, int64_t cells) {
    if (allClear(mask)) {
        return false;
    }
    const int64_t used = cells % 8;
    return used == 0 || (mask.back() & (0xFF >> used)) == 0;
}

} // namespace

void FillAssembly::begin(const LiveWire::FillBegin& begin) {
    if (begin.sha256.size() != Sha256::Digest().size() || begin.totalBytes == 0 ||
        begin.totalBytes > FillCodec::maximumGeometryBytes || begin.chunkCount == 0 ||
        begin.chunkCount != FillCodec::chunkCount(begin.totalBytes)) {
        return;
    }
    std::erase(order_, begin.fillId);
    partial_.insert_or_assign(begin.fillId, Partial{begin, {}});
    order_.push_back(begin.fillId);
    if (static_cast<int64_t>(order_.size()) > FillCodec::maximumPending) {
        partial_.erase(order_.front());
        order_.erase(order_.begin());
    }
}

std::optional<Fill> FillAssembly::accept(const LiveWire::FillChunk& chunk) {
    const auto found = partial_.find(chunk.fillId);
    if (found == partial_.end()) {
        return std::nullopt;
    }
    Partial& partial = found->second;
    if (chunk.count != partial.begin.chunkCount || chunk.index >= chunk.count || chunk.data.empty() ||
        static_cast<int64_t>(chunk.data.size()) > FillCodec::chunkBytes) {
        return std::nullopt;
    }
    partial.pieces.insert_or_assign(chunk.index, chunk.data);
    if (partial.pieces.size() < partial.begin.chunkCount) {
        return std::nullopt;
    }
    // Whatever the checks below say, the fill is finished with.
    const Partial whole = std::move(partial);
    forget(chunk.fillId);

    const LiveWire::FillBegin& begin = whole.begin;
    std::vector<uint8_t> joined;
    joined.reserve(begin.totalBytes);
    for (const auto& piece : whole.pieces | std::views::values) {
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    if (joined.size() != begin.totalBytes) {
        return std::nullopt;
    }
    // The grid is judged before anything is sized by it.
    if (!FillCodec::gridSideFits(begin.gridWidth) || !FillCodec::gridSideFits(begin.gridHeight)) {
        return std::nullopt;
    }
    const int64_t cells = int64_t{begin.gridWidth} * begin.gridHeight;
    auto packed = mask(begin, std::move(joined), (cells + 7) / 8);
    if (!packed || !usableMask(*packed, cells)) {
        return std::nullopt;
    }
    return Fill::make(begin.fillId, begin.authorUserId, begin.authorDeviceId, begin.gridWidth,
                      begin.gridHeight, begin.algorithmVersion, begin.colorArgb, std::move(*packed));
}

void FillAssembly::withdraw(const std::string& fillId) {
    forget(fillId);
}

void FillAssembly::clear() {
    partial_.clear();
    order_.clear();
}

void FillAssembly::forget(const std::string& fillId) {
    partial_.erase(fillId);
    std::erase(order_, fillId);
}

} // namespace orvi
