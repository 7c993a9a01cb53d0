#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace orvi {

// True when both UTF-8 texts have the same canonical decomposition ("é" precomposed equals "e"
// followed by U+0301). Invalid sequences compare as U+FFFD.
bool canonicallyEquivalent(std::string_view a, std::string_view b);

namespace LiveWire {

// A string member of a live message: UTF-8 text that compares by canonical equivalence, as the
// peers' own string equality does, so a message that a peer normalised differently is still equal.
class Text : public std::string {
  public:
    using std::string::string;
    using std::string::operator=;
    Text() = default;
    Text(std::string text) : std::string(std::move(text)) {}

    // One overload per kind of right-hand side, so no comparison falls back to byte equality.
    friend bool operator==(const Text& a, const Text& b) { return canonicallyEquivalent(a, b); }
    friend bool operator==(const Text& a, const std::string& b) { return canonicallyEquivalent(a, b); }
    friend bool operator==(const Text& a, std::string_view b) { return canonicallyEquivalent(a, b); }
    friend bool operator==(const Text& a, const char* b) { return canonicallyEquivalent(a, b); }
};

} // namespace LiveWire

} // namespace orvi
