#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// Gathers one link's ICE candidate lines into batches: a batch goes once it holds `maxCandidates`
// lines or its first line is `windowMillis` old; a periodic drain and a final flush send the rest.
// Callable from any thread: each call runs whole under the batcher's own lock, so a line is never both
// handed out and kept.
class CandidateBatcher {
  public:
    // What the link engine gives every link's batcher.
    static constexpr int64_t defaultMaxCandidates = 4;
    static constexpr int64_t defaultWindowMillis = 150;

    struct State {
        std::vector<std::string> pending; // in arrival order
        int64_t openedAtMillis = 0;       // when the batch's first line came
    };

    CandidateBatcher(int64_t maxCandidates = defaultMaxCandidates, int64_t windowMillis = defaultWindowMillis)
        : maxCandidates_(maxCandidates), windowMillis_(windowMillis) {}
    CandidateBatcher(const CandidateBatcher&) = delete;
    CandidateBatcher& operator=(const CandidateBatcher&) = delete;

    int64_t maxCandidates() const { return maxCandidates_; }
    int64_t windowMillis() const { return windowMillis_; }

    bool hasPending() const;
    // The batch text once the batch is full or old enough with this line, else none.
    std::optional<std::string> add(std::string line, int64_t nowMillis);
    // The batch text when it is old enough, else none.
    std::optional<std::string> drain(int64_t nowMillis);
    // The batch text whatever its age, none when there is nothing.
    std::optional<std::string> flush();

  private:
    const int64_t maxCandidates_;
    const int64_t windowMillis_;
    mutable std::mutex lock_;
    State state_;

    std::optional<std::string> takeBatch();
};

} // namespace orvi
