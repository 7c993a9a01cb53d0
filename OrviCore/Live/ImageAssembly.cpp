#include "OrviCore/Live/ImageAssembly.h"

#include <algorithm>
#include <ranges>

namespace orvi {

std::optional<std::vector<uint8_t>> ImageAssembly::accept(const LiveImageChunk& chunk) {
    if (chunk.count < 1 || chunk.count > maxPieces || chunk.index < 0 || chunk.index >= chunk.count ||
        static_cast<int64_t>(chunk.data.size()) > maxPieceBytes) {
        return std::nullopt;
    }
    Pieces pieces{chunk.count, {}};
    const auto found = std::ranges::find(partial_, chunk.imageId, &std::pair<std::string, Pieces>::first);
    if (found != partial_.end()) {
        if (found->second.count == chunk.count) {
            pieces = std::move(found->second);
        }
        partial_.erase(found);
    }
    pieces.received.insert_or_assign(chunk.index, chunk.data);
    if (static_cast<int64_t>(pieces.received.size()) == pieces.count) {
        std::vector<uint8_t> image;
        for (const auto& piece : pieces.received | std::views::values) {
            image.insert(image.end(), piece.begin(), piece.end());
        }
        return image;
    }
    if (partial_.size() >= maxPending) {
        partial_.erase(partial_.begin());
    }
    partial_.emplace_back(chunk.imageId, std::move(pieces));
    return std::nullopt;
}

} // namespace orvi
