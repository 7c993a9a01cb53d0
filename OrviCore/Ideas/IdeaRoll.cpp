#include "OrviCore/Ideas/IdeaRoll.h"

#include <algorithm>

namespace orvi {

namespace {

const RandomWords& systemWords() {
    static const RandomWords words = SecureRandom::word;
    return words;
}

} // namespace

int64_t rollDie(int64_t showing) {
    return rollDie(showing, systemWords());
}

int64_t rollDie(int64_t showing, const RandomWords& words) {
    const auto rolled = static_cast<int64_t>(1 + uniformBelow(5, words));
    return rolled < showing ? rolled : rolled + 1;
}

std::optional<std::string> rollIdea(std::span<const std::string> ideas,
                                    const std::optional<std::string>& after) {
    return rollIdea(ideas, after, systemWords());
}

std::optional<std::string> rollIdea(std::span<const std::string> ideas,
                                    const std::optional<std::string>& after, const RandomWords& words) {
    if (ideas.empty()) {
        return std::nullopt;
    }
    std::vector<const std::string*> candidates;
    for (const auto& idea : ideas) {
        if (idea != after) {
            candidates.push_back(&idea);
        }
    }
    if (candidates.empty()) {
        return ideas[uniformBelow(ideas.size(), words)];
    }
    return *candidates[uniformBelow(candidates.size(), words)];
}

std::vector<std::string> rollReel(std::span<const std::string> ideas,
                                  const std::optional<std::string>& after) {
    return rollReel(ideas, after, ideaRollSteps, systemWords());
}

std::vector<std::string> rollReel(std::span<const std::string> ideas, const std::optional<std::string>& after,
                                  int64_t steps, const RandomWords& words) {
    std::vector<std::string> reel;
    std::optional<std::string> previous = after;
    for (int64_t step = 0; step < steps; ++step) {
        auto idea = rollIdea(ideas, previous, words);
        if (!idea) {
            break;
        }
        if (previous && *idea == *previous) {
            // The list holds nothing else.
            if (reel.empty()) {
                reel.push_back(std::move(*idea));
            }
            break;
        }
        reel.push_back(*idea);
        previous = std::move(idea);
    }
    return reel;
}

std::vector<std::string> rollReelLandingOn(std::span<const std::string> ideas, const std::string& landing,
                                           const std::optional<std::string>& after) {
    return rollReelLandingOn(ideas, landing, after, ideaRollSteps, systemWords());
}

std::vector<std::string> rollReelLandingOn(std::span<const std::string> ideas, const std::string& landing,
                                           const std::optional<std::string>& after, int64_t steps,
                                           const RandomWords& words) {
    auto reel = rollReel(ideas, after, std::max<int64_t>(steps, 1) - 1, words);
    if (!reel.empty() && reel.back() == landing) {
        reel.pop_back();
    }
    reel.push_back(landing);
    return reel;
}

} // namespace orvi
