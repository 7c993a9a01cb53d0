#pragma once

#include "OrviPlatform/Camera/CaptureSession.h"

#include <cstdint>
#include <map>
#include <string>

namespace orvi {

// The shots a session was asked for and has not answered yet, by the platform's key for each. Every
// shot is answered exactly once: by its own outcome, or by the end of the camera that took it.
class PendingShots {
  public:
    // The shot's own identifier, new for every shot.
    int64_t add(int key, CaptureSession::ShotDone done);
    // A key that was answered already, or never asked, does nothing.
    void settle(int key, CaptureSession::Shot shot);
    void settleAll(const std::string& error);
    size_t size() const { return entries_.size(); }

  private:
    std::map<int, CaptureSession::ShotDone> entries_;
    int64_t last_ = 0;
};

} // namespace orvi
