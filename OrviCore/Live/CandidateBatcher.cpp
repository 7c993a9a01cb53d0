#include "OrviCore/Live/CandidateBatcher.h"

#include "OrviCore/Live/CandidatePayload.h"
#include "OrviCore/Support/Saturating.h"

namespace orvi {

bool CandidateBatcher::hasPending() const {
    const std::lock_guard guard(lock_);
    return !state_.pending.empty();
}

std::optional<std::string> CandidateBatcher::add(std::string line, int64_t nowMillis) {
    const std::lock_guard guard(lock_);
    if (state_.pending.empty()) {
        state_.openedAtMillis = nowMillis;
    }
    state_.pending.push_back(std::move(line));
    if (static_cast<int64_t>(state_.pending.size()) < maxCandidates_ &&
        saturatingSubtract(nowMillis, state_.openedAtMillis) < windowMillis_) {
        return std::nullopt;
    }
    return takeBatch();
}

std::optional<std::string> CandidateBatcher::drain(int64_t nowMillis) {
    const std::lock_guard guard(lock_);
    if (state_.pending.empty() || saturatingSubtract(nowMillis, state_.openedAtMillis) < windowMillis_) {
        return std::nullopt;
    }
    return takeBatch();
}

std::optional<std::string> CandidateBatcher::flush() {
    const std::lock_guard guard(lock_);
    if (state_.pending.empty()) {
        return std::nullopt;
    }
    return takeBatch();
}

std::optional<std::string> CandidateBatcher::takeBatch() {
    std::string batch = CandidatePayload::encode(state_.pending);
    state_.pending.clear();
    return batch;
}

} // namespace orvi
