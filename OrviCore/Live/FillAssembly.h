#pragma once

#include "OrviCore/Drawing/Fill.h"
#include "OrviCore/Wire/LiveWireFillMessages.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// The receiving side of one peer's fills: it keeps the fills whose begin has come, gathers their
// pieces and hands back each fill once it is whole and its hash and mask check out. At most eight
// fills wait unfinished, and no geometry grows past its begin's size, so a peer cannot make the
// receiver hold more than that.
class FillAssembly {
  public:
    struct Partial {
        LiveWire::FillBegin begin;
        std::map<uint32_t, std::vector<uint8_t>> pieces;
    };

    // Starts the fill again when its id is already waiting; the ninth waiting fill drops the oldest.
    // A begin whose hash, size or piece count cannot be right is ignored.
    void begin(const LiveWire::FillBegin& begin);
    // The fill when this piece completes it and it verifies; none otherwise. A completed fill leaves
    // the assembly whether or not it verifies.
    std::optional<Fill> accept(const LiveWire::FillChunk& chunk);
    void withdraw(const std::string& fillId);
    void clear();

    size_t pendingCount() const { return order_.size(); }

  private:
    std::map<std::string, Partial> partial_;
    std::vector<std::string> order_; // oldest begin first

    void forget(const std::string& fillId);
};

} // namespace orvi
