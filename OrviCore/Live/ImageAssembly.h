#pragma once

#include "OrviCore/Live/LiveOperations.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvi {

// The receiving side of one link's sticker pictures: it gathers each picture's numbered pieces
// until the picture is whole. At most eight pictures wait, of at most 512 pieces of 32768 bytes.
class ImageAssembly {
  public:
    static constexpr int64_t maxPieces = 512;
    static constexpr int64_t maxPieceBytes = 32768;
    static constexpr size_t maxPending = 8;

    struct Pieces {
        int64_t count = 0;
        std::map<int64_t, std::vector<uint8_t>> received;
    };

    // The whole picture when this piece completes it, else none. A piece outside the limits is
    // ignored; a piece with another count than its picture's starts that picture again; the ninth
    // waiting picture drops the one that heard from its peer longest ago.
    std::optional<std::vector<uint8_t>> accept(const LiveImageChunk& chunk);
    void clear() { partial_.clear(); }

    size_t pendingCount() const { return partial_.size(); }

  private:
    std::vector<std::pair<std::string, Pieces>> partial_; // by last arrival, oldest first
};

} // namespace orvi
