#pragma once

#include <optional>
#include <string>

namespace orvi {

// The process's one initialised GStreamer: made on first use, once, from any thread.
class PeerFactory {
  public:
    static const PeerFactory& shared();

    // Why no link can be built here (a missing plugin), or none when the stack is complete.
    const std::optional<std::string>& unavailable() const { return unavailable_; }

  private:
    PeerFactory();
    std::optional<std::string> unavailable_;
};

} // namespace orvi
