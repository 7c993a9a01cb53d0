#include "OrviPlatform/Camera/PendingShots.h"

namespace orvi {

int64_t PendingShots::add(int key, CaptureSession::ShotDone done) {
    entries_[key] = std::move(done);
    return ++last_;
}

void PendingShots::settle(int key, CaptureSession::Shot shot) {
    const auto entry = entries_.find(key);
    if (entry == entries_.end()) {
        return;
    }
    // Out of the table first: the answer may ask for the next shot.
    auto done = std::move(entry->second);
    entries_.erase(entry);
    done(std::move(shot));
}

void PendingShots::settleAll(const std::string& error) {
    auto entries = std::move(entries_);
    entries_.clear();
    for (auto& [key, done] : entries) {
        done({std::nullopt, error});
    }
}

} // namespace orvi
