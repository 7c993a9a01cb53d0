#pragma once

#include "OrviCore/Support/SecureRandom.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The random helpers behind the idea button. Without a generator they draw from the system's
// secure source.
namespace orvi {

// The number of ideas an idea slot spins through.
inline constexpr int64_t ideaRollSteps = 5;

// A face of a six-sided die other than the one shown, each of the other five equally likely.
int64_t rollDie(int64_t showing);
int64_t rollDie(int64_t showing, const RandomWords& words);

// A random idea other than `after` where the list allows; none for an empty list.
std::optional<std::string> rollIdea(std::span<const std::string> ideas,
                                    const std::optional<std::string>& after);
std::optional<std::string> rollIdea(std::span<const std::string> ideas,
                                    const std::optional<std::string>& after, const RandomWords& words);

// Up to `steps` ideas in which no two neighbours are equal and the first differs from `after`
// where the list allows. A negative count gives an empty reel.
std::vector<std::string> rollReel(std::span<const std::string> ideas,
                                  const std::optional<std::string>& after);
std::vector<std::string> rollReel(std::span<const std::string> ideas, const std::optional<std::string>& after,
                                  int64_t steps, const RandomWords& words);

// A reel of at most `steps` ideas that ends on `landing` and does not show it twice in a row; a
// count below 1 counts as 1.
std::vector<std::string> rollReelLandingOn(std::span<const std::string> ideas, const std::string& landing,
                                           const std::optional<std::string>& after);
std::vector<std::string> rollReelLandingOn(std::span<const std::string> ideas, const std::string& landing,
                                           const std::optional<std::string>& after, int64_t steps,
                                           const RandomWords& words);

} // namespace orvi
